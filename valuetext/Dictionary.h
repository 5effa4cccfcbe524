#pragma once

// Dictionary<K, V>, the key-value table, and Set<T>: hashed collections that walk their entries in
// insertion order. A key's first insertion fixes its place, removal drops it, and inserting it
// again puts it last, so every walk of an unchanged table gives the same order and every run of a
// program prints the same transcript. A copy keeps its original's order; a set's union appends the
// other's new members in the other's order, and subtracting keeps the order of what remains.
//
//   Dictionary<Text, Int> years = {{"Zelva"_t, 2014}, {"Brisk-C"_t, 1983}};
//   years["Zelva"_t]                 the value, or absent
//   years.assign("Java"_t, 1995)     inserts or replaces;   years.assign("Java"_t, nil) removes
//
// Hashable<T> says what a key or a member needs: equality, and hashValue() or std::hash.

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <ranges>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "text/Fatal.h"
#include "valuetext/Array.h"
#include "valuetext/Forms.h"
#include "valuetext/Integers.h"
#include "valuetext/Optional.h"

namespace valuetext {

namespace internal {

// A key's hash: its own hashValue() when it has one, std::hash otherwise.
template <class Key>
struct KeyHash {
  std::size_t operator()(const Key& key) const {
    if constexpr (requires { key.hashValue(); }) {
      return static_cast<std::size_t>(key.hashValue());
    } else {
      return std::hash<Key>{}(key);
    }
  }
};

}  // namespace internal

// A type that can key a table or be a member of a set: it has equality, and a hash of its own
// (hashValue()) or a std::hash.
template <class T>
concept Hashable = std::equality_comparable<T> &&(
    requires(const T& value) { value.hashValue(); } ||
    requires(const T& value) { std::hash<T>{}(value); });

template <class K, class V>
class Dictionary {
 public:
  using Entry = std::pair<K, V>;

  Dictionary() = default;
  Dictionary(std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries) {
      if (positions_.contains(entry.first))
        fatalError("Dictionary literal contains duplicate keys");
      insertNew(entry.first, entry.second);
    }
  }
  Dictionary(const Dictionary&) = default;
  Dictionary(Dictionary&&) noexcept = default;
  Dictionary& operator=(const Dictionary&) = default;
  Dictionary& operator=(Dictionary&&) noexcept = default;
  ~Dictionary() { releaseFrontToBack(); }

  Int count() const { return static_cast<Int>(entries_.size()); }
  bool isEmpty() const { return entries_.empty(); }

  Optional<V> operator[](const K& key) const {
    const auto found = positions_.find(key);
    if (found == positions_.end()) return nil;
    return entries_[found->second].second;
  }
  // A present value inserts the entry or replaces its value; an absent one removes the entry.
  void assign(const K& key, Optional<V> value) {
    if (!value) {
      removeValue(key);
      return;
    }
    const auto found = positions_.find(key);
    if (found == positions_.end()) {
      insertNew(key, std::move(*value));
    } else {
      entries_[found->second].second = std::move(*value);
    }
  }
  Optional<V> removeValue(const K& key) {
    const auto found = positions_.find(key);
    if (found == positions_.end()) return nil;
    const std::size_t position = found->second;
    positions_.erase(found);
    Optional<V> removed = std::move(entries_[position].second);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(position));
    for (std::size_t i = position; i < entries_.size(); ++i) positions_[entries_[i].first] = i;
    return removed;
  }
  bool contains(const K& key) const { return positions_.contains(key); }

  // Walks in the table's order: entries as (key, value) pairs, keys, values.
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  auto keys() const { return std::views::keys(entries_); }
  auto values() const { return std::views::values(entries_); }

  // The same keys, each with an equal value; the order plays no part.
  friend bool operator==(const Dictionary& a, const Dictionary& b) {
    if (a.entries_.size() != b.entries_.size()) return false;
    return std::ranges::all_of(a.entries_, [&](const Entry& entry) {
      const Optional<V> other = b[entry.first];
      return other && *other == entry.second;
    });
  }

 private:
  void insertNew(const K& key, V value) {
    positions_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
  }
  void releaseFrontToBack() {
    if constexpr (!std::is_trivially_destructible_v<Entry>) {
      for (Entry& entry : entries_) {
        // The index holds a second copy of the key: dropped first, so that the key's last copy,
        // like its value, dies here, in the table's order.
        positions_.erase(entry.first);
        Entry released = std::move(entry);
      }
    }
  }

  std::vector<Entry> entries_;
  std::unordered_map<K, std::size_t, internal::KeyHash<K>> positions_;
};

template <class T>
class Set {
 public:
  Set() = default;
  Set(std::initializer_list<T> elements) {
    for (const T& element : elements) insert(element);
  }
  template <internal::OtherSequence<Set> Elements>
  explicit Set(const Elements& elements) {
    for (const auto& element : elements) insert(element);
  }

  Int count() const { return members_.count(); }
  bool isEmpty() const { return members_.isEmpty(); }
  bool contains(const T& element) const { return members_.contains(element); }
  // Whether the element was new.
  bool insert(const T& element) {
    if (members_.contains(element)) return false;
    members_.assign(element, Member{});
    return true;
  }
  Optional<T> remove(const T& element) {
    if (!members_.removeValue(element)) return nil;
    return element;
  }

  // A new set: this set's members, then the other's that are new, in the other's order.
  // (Named so because union is a word of C++.)
  template <std::ranges::input_range Elements>
  Set unionWith(const Elements& other) const {
    Set result = *this;
    for (const auto& element : other) result.insert(element);
    return result;
  }
  // Removes every member that the other holds; the rest keep their order.
  template <std::ranges::input_range Elements>
  void subtract(const Elements& other) {
    if constexpr (std::is_same_v<Elements, Set>) {
      if (&other == this) {  // a walk of this set would not survive the removals
        *this = Set();
        return;
      }
    }
    for (const auto& element : other) remove(element);
  }

  auto begin() const { return members_.keys().begin(); }
  auto end() const { return members_.keys().end(); }

  friend bool operator==(const Set& a, const Set& b) { return a.members_ == b.members_; }

 private:
  struct Member {
    friend bool operator==(Member, Member) { return true; }
  };
  Dictionary<T, Member> members_;
};

// Both forms alike: "[" + key debug + ": " + value debug, joined by ", " + "]"; empty "[:]".
template <class K, class V>
struct Formatter<Dictionary<K, V>> {
  static void write(std::string& out, const Dictionary<K, V>& table, Form) {
    if (table.isEmpty()) {
      out += "[:]";
      return;
    }
    out += '[';
    bool first = true;
    for (const auto& [key, value] : table) {
      if (!first) out += ", ";
      first = false;
      writeValue(out, key, Form::debug);
      out += ": ";
      writeValue(out, value, Form::debug);
    }
    out += ']';
  }
  static void writeTypeName(std::string& out, bool qualified) {
    internal::writeGenericTypeName<K, V>(out, "Dictionary", qualified);
  }
};

// Both forms alike: "[" + the elements' debug forms joined by ", " + "]".
template <class T>
struct Formatter<Set<T>> {
  static void write(std::string& out, const Set<T>& set, Form) {
    internal::writeElements(out, set);
  }
  static void writeTypeName(std::string& out, bool qualified) {
    internal::writeGenericTypeName<T>(out, "Set", qualified);
  }
};

}  // namespace valuetext
