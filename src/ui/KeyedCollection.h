#pragma once
// A keyed collection: items in the order they were added, each under a text key; keys are
// compared without regard to case.
#include <QHash>
#include <QString>
#include <utility>
#include <vector>

namespace tw {

template <typename T>
class KeyedCollection {
 public:
  // False, and nothing added, when the key is already present.
  bool Add(const QString& key, T item) {
    const QString folded = key.toCaseFolded();
    if (index_.contains(folded)) return false;
    index_.insert(folded, items_.size());
    items_.emplace_back(key, std::move(item));
    return true;
  }
  // The item under the key; null when there is none.
  T* Item(const QString& key) {
    const auto it = index_.constFind(key.toCaseFolded());
    return it == index_.constEnd() ? nullptr : &items_[*it].second;
  }
  const T* Item(const QString& key) const {
    const auto it = index_.constFind(key.toCaseFolded());
    return it == index_.constEnd() ? nullptr : &items_[*it].second;
  }
  bool Contains(const QString& key) const { return index_.contains(key.toCaseFolded()); }
  // False when there is no item under the key.
  bool Remove(const QString& key) {
    const auto it = index_.constFind(key.toCaseFolded());
    if (it == index_.constEnd()) return false;
    const size_t at = *it;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
    index_.erase(it);
    for (auto& position : index_) {
      if (position > at) --position;
    }
    return true;
  }
  int Count() const { return static_cast<int>(items_.size()); }
  // Item and key by position (from 0, in the order of adding).
  T& At(int i) { return items_[static_cast<size_t>(i)].second; }
  const T& At(int i) const { return items_[static_cast<size_t>(i)].second; }
  const QString& KeyAt(int i) const { return items_[static_cast<size_t>(i)].first; }
  void Clear() {
    items_.clear();
    index_.clear();
  }

 private:
  std::vector<std::pair<QString, T>> items_;
  QHash<QString, size_t> index_;
};

}  // namespace tw
