#include "ui/AccessibleText.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace tw {

namespace {

constexpr char kRoleProperty[] = "tw_accessible_role";

QAccessibleInterface* RoleFactory(const QString& /*class_name*/, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  const QVariant role = widget->property(kRoleProperty);
  if (!role.isValid()) return nullptr;
  // Everything but the role as Qt reads any widget.
  return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void SetAccessibleRole(QWidget* surface, QAccessible::Role role) {
  if (surface == nullptr) return;
  static const bool factory = [] {
    QAccessible::installFactory(RoleFactory);
    return true;
  }();
  static_cast<void>(factory);
  surface->setProperty(kRoleProperty, static_cast<int>(role));
}

void SetAccessibleText(QWidget* surface, const QString& text) {
  if (surface == nullptr || surface->accessibleName() == text) return;
  // Qt tells an active reader of the new name.
  surface->setAccessibleName(text);
}

}  // namespace tw
