#pragma once
// The list's rows and columns as a Qt table model: each row's cells, item data and images, and
// what a screen reader was last told of it. Only clsLictView and its view use it.
#include <QAbstractTableModel>
#include <QPixmap>
#include <QString>
#include <algorithm>
#include <utility>
#include <vector>

#include "ui/clsLictView.h"

namespace tw {

// The longest cell text kept, in characters.
inline constexpr int kMaxCellText = 259;

class LictModel : public QAbstractTableModel {
 public:
  struct Row {
    std::vector<QString> cells;
    intptr_t data = 0;
    int image = -1;
    int state_image = 0;
    // What a screen reader was last told of the row: its words, and 1 on, 0 off, -1 not told.
    QString told_text;
    int told_on = -1;
  };
  struct Column {
    QString text;
    int alignment = 0;
  };

  explicit LictModel(clsLictView* owner) : QAbstractTableModel(owner), owner_(owner) {}

  // Always at least one column, so that rows can be selected before the first ColumnAdd.
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : std::max(1, static_cast<int>(columns_.size()));
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Row& row = rows_[static_cast<size_t>(index.row())];
    switch (role) {
      case Qt::DisplayRole:
        return owner_->CellText(index.row(), index.column());
      case Qt::AccessibleTextRole:
        // What a screen reader speaks for the row: the owner's words for what it draws.
        if (owner_->AccessibleText) return owner_->AccessibleText(index.row());
        return owner_->CellText(index.row(), index.column());
      case Qt::DecorationRole:
        if (index.column() == 0 && !owner_->images_.images.empty()) {
          const size_t image = row.image < 0 ? 0 : static_cast<size_t>(row.image);
          if (image < owner_->images_.images.size()) return QPixmap::fromImage(owner_->images_.images[image]);
        }
        return {};
      case Qt::CheckStateRole:
        if (index.column() == 0 && owner_->AccessibleOn) {
          return owner_->AccessibleOn(index.row()) ? Qt::Checked : Qt::Unchecked;
        }
        if (index.column() == 0 && row.state_image != 0) return row.state_image == 2 ? Qt::Checked : Qt::Unchecked;
        return {};
      case Qt::TextAlignmentRole: {
        const int a = index.column() < static_cast<int>(columns_.size())
                          ? columns_[static_cast<size_t>(index.column())].alignment
                          : 0;
        return static_cast<int>((a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft) |
                                Qt::AlignVCenter);
      }
      default:
        return {};
    }
  }

  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section < 0 || section >= static_cast<int>(columns_.size())) return {};
    return columns_[static_cast<size_t>(section)].text;
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Rows that are on or off read as checked or not.
    if (owner_->AccessibleOn) return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  }

  int Append(const QString& text, int image) {
    const int at = rowCount();
    beginInsertRows(QModelIndex(), at, at);
    Row row;
    row.cells.push_back(text);
    row.image = image;
    row.data = at;
    rows_.push_back(std::move(row));
    endInsertRows();
    return at;
  }

  bool SetCell(int item, int sub_item, const QString& text) {
    Row* row = At(item);
    if (row == nullptr || sub_item < 0) return false;
    if (row->cells.size() <= static_cast<size_t>(sub_item)) row->cells.resize(static_cast<size_t>(sub_item) + 1);
    row->cells[static_cast<size_t>(sub_item)] = text;
    if (sub_item < columnCount()) {
      const QModelIndex i = index(item, sub_item);
      emit dataChanged(i, i);
    }
    return true;
  }

  void Changed(int item) {
    if (At(item) != nullptr) emit dataChanged(index(item, 0), index(item, columnCount() - 1));
  }

  bool InsertColumn(int at, const QString& text, int alignment) {
    at = std::clamp(at, 0, static_cast<int>(columns_.size()));
    if (columns_.empty()) {
      // The implicit first column becomes this one.
      columns_.push_back({text, alignment});
      emit headerDataChanged(Qt::Horizontal, 0, 0);
      return true;
    }
    beginInsertColumns(QModelIndex(), at, at);
    columns_.insert(columns_.begin() + at, Column{text, alignment});
    for (Row& row : rows_) {
      if (row.cells.size() > static_cast<size_t>(at)) row.cells.insert(row.cells.begin() + at, QString());
    }
    endInsertColumns();
    return true;
  }

  bool RemoveRow(int item) {
    if (At(item) == nullptr) return false;
    beginRemoveRows(QModelIndex(), item, item);
    rows_.erase(rows_.begin() + item);
    endRemoveRows();
    return true;
  }

  void Clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
  }

  Row* At(int item) { return (item >= 0 && item < rowCount()) ? &rows_[static_cast<size_t>(item)] : nullptr; }
  const Row* At(int item) const {
    return (item >= 0 && item < rowCount()) ? &rows_[static_cast<size_t>(item)] : nullptr;
  }
  int Columns() const { return static_cast<int>(columns_.size()); }

 private:
  clsLictView* owner_;
  std::vector<Row> rows_;
  std::vector<Column> columns_;
};

}  // namespace tw
