/*
 * Records each registered item in a mutex-guarded list and announces it only after unlocking, so a
 * directly connected slot can read the list.
 */
#include "FakeStatusNotifierWatcher.h"

namespace tw::test {

QStringList FakeWatcher::RegisteredStatusNotifierItems() const {
  std::lock_guard lock(mutex_);
  return items_;
}

void FakeWatcher::RegisterStatusNotifierItem(const QString& service, const QDBusMessage& message) {
  const QString who = service.startsWith(u'/') ? message.service() : service;
  {
    std::lock_guard lock(mutex_);
    items_ << who;
  }
  emit StatusNotifierItemRegistered(who);
}

}  // namespace tw::test
