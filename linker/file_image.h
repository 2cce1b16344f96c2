// An output file as a sequence of pieces: bytes the writer made, views of the
// output sections' contents, runs of one fill byte and bytes made while the
// file is written. The sections' contents stay where the relocation pass put
// them and are written from there, so an output is never held in memory a
// second time.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <span>
#include <vector>

class file_image {
 public:
  // Takes the next bytes of a made piece; false when writing them failed.
  using sink = std::function<bool(std::span<const unsigned char>)>;
  // Hands a made piece's bytes, in order, to the sink; false when the sink
  // failed.
  using maker = std::function<bool(const sink&)>;

  // Bytes at the next position: made by `make` when it is set, else a view,
  // or `count` copies of `fill` when `bytes` is empty.
  struct piece {
    std::span<const unsigned char> bytes;
    std::size_t count = 0;
    unsigned char fill = 0;
    maker make;
  };

  std::size_t size() const { return size_; }
  const std::vector<piece>& pieces() const { return pieces_; }

  // Appends bytes the image keeps. The reference stays valid as long as the
  // image; the bytes may be changed through it, their number may not.
  std::vector<unsigned char>& append(std::vector<unsigned char> bytes);
  // Appends a view of bytes that outlive the image.
  void append_view(std::span<const unsigned char> bytes);
  // Appends fill bytes up to `offset` (nothing when the image reaches it).
  void pad_to(std::size_t offset, unsigned char fill = 0);
  // Appends `size` bytes that `make` hands over when the file is written.
  void append_made(std::size_t size, maker make);
  void align(std::size_t alignment) { pad_to((size_ + alignment - 1) / alignment * alignment); }

 private:
  std::deque<std::vector<unsigned char>> owned_;
  std::vector<piece> pieces_;
  std::size_t size_ = 0;
};
