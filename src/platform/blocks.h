// Memory in blocks from a source that says when it has none, so that a run
// without enough memory ends with its runtime error instead of an exception.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

// Every block is aligned to this, a cache line, so that arrays of entries
// laid out in cache lines keep to them.
constexpr size_t kBlockAlign = 64;

// N bytes from the heap, aligned to kBlockAlign, or nullptr.
char* HeapAlloc(void* ctx, size_t n);
// Gives back a block from HeapAlloc.
void HeapFree(void* ctx, char* block);

// Where blocks come from: the heap, unless a platform's are given.
struct BlockSource {
  void* Ctx = nullptr;
  char* (*Alloc)(void* ctx, size_t n) = HeapAlloc;  // nullptr when N bytes cannot be had
  void (*Free)(void* ctx, char* block) = HeapFree;
};

// A growable array of plain values in one block from Source. Growing gives
// false when the memory cannot be had, and the array is then as it was.
template <typename T>
struct BlockArray {
  static_assert(std::is_trivially_copyable<T>::value, "items are moved with memcpy");
  static_assert(alignof(T) <= kBlockAlign, "blocks are aligned to kBlockAlign");
  BlockSource Source;
  T* Items = nullptr;
  size_t Count = 0;
  size_t Capacity = 0;

  BlockArray() = default;
  explicit BlockArray(const BlockSource& source) : Source(source) {}
  BlockArray(const BlockArray&) = delete;
  BlockArray& operator=(const BlockArray&) = delete;
  BlockArray(BlockArray&& o) noexcept { Take(o); }
  BlockArray& operator=(BlockArray&& o) noexcept {
    if (this != &o) {
      Release();
      Take(o);
    }
    return *this;
  }
  ~BlockArray() { Release(); }

  size_t size() const { return Count; }
  bool empty() const { return Count == 0; }
  T* data() { return Items; }
  const T* data() const { return Items; }
  T& operator[](size_t i) { return Items[i]; }
  const T& operator[](size_t i) const { return Items[i]; }
  T* begin() { return Items; }
  T* end() { return Items + Count; }
  const T* begin() const { return Items; }
  const T* end() const { return Items + Count; }

  // Room for N items in all; false when it cannot be had.
  bool Reserve(size_t n) {
    if (n <= Capacity) return true;
    if (n > SIZE_MAX / sizeof(T)) return false;
    T* grown = reinterpret_cast<T*>(Source.Alloc(Source.Ctx, n * sizeof(T)));
    if (grown == nullptr) return false;
    if (reinterpret_cast<uintptr_t>(grown) % alignof(T) != 0) std::abort();  // every source aligns to kBlockAlign
    if (Count != 0) std::memcpy(static_cast<void*>(grown), Items, Count * sizeof(T));
    if (Items != nullptr) Source.Free(Source.Ctx, reinterpret_cast<char*>(Items));
    Items = grown;
    Capacity = n;
    return true;
  }

  // Adds V at the end, doubling the room when it is full; false when the room cannot be had.
  bool push_back(const T& v) {
    if (Count == Capacity && !Reserve(Capacity < 8 ? 16 : 2 * Capacity)) return false;
    Items[Count++] = v;
    return true;
  }

  // Makes the array N copies of V; false, and empty, when the room cannot be had.
  bool assign(size_t n, const T& v) {
    Count = 0;
    if (!Reserve(n)) return false;
    // Arrays of zeros, the common case, are one memset.
    static const T kZero{};
    if (std::memcmp(&v, &kZero, sizeof(T)) == 0) {
      if (n != 0) std::memset(static_cast<void*>(Items), 0, n * sizeof(T));
    } else {
      for (size_t i = 0; i < n; ++i) Items[i] = v;
    }
    Count = n;
    return true;
  }

  // Keeps the first N items (N at most the size).
  void Shrink(size_t n) {
    if (n < Count) Count = n;
  }

  // Gives the memory back; the array is then empty.
  void Release() {
    if (Items != nullptr) Source.Free(Source.Ctx, reinterpret_cast<char*>(Items));
    Items = nullptr;
    Count = Capacity = 0;
  }

 private:
  void Take(BlockArray& o) {
    Source = o.Source;
    Items = o.Items;
    Count = o.Count;
    Capacity = o.Capacity;
    o.Items = nullptr;
    o.Count = o.Capacity = 0;
  }
};
