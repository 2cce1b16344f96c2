// An output file written piece by piece: kept bytes (patched after later
// pieces were added), views, fill runs longer than the writer's block, and
// bytes made while writing, in several calls of the sink.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "linker/file_image.h"
#include "linker/output_file.h"

namespace {

std::vector<unsigned char> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct temp_dir {
  std::string path;
  temp_dir() {
    char pattern[] = "/tmp/file-image-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~temp_dir() {
    std::remove((path + "/out").c_str());
    rmdir(path.c_str());
  }
};

TEST(FileImage, PiecesAreWrittenInOrder) {
  const std::vector<unsigned char> section{0xde, 0xad, 0xbe, 0xef};
  file_image image;
  std::vector<unsigned char>& head = image.append(std::vector<unsigned char>(2));
  image.append_view(section);
  image.pad_to(10, 0xaa);
  image.pad_to(8);  // already past: nothing
  image.align(4);   // 10 -> 12, zeros
  image.append_made(3, [](const file_image::sink& put) {
    const unsigned char a[] = {1, 2}, b[] = {3};
    return put(a) && put(b);
  });
  image.append(std::vector<unsigned char>{});  // nothing
  image.pad_to(100000, 0x5a);                  // more than one block of fill
  head[0] = 0x7f;                               // patched after the rest
  head[1] = 0x45;
  EXPECT_EQ(image.size(), 100000u);

  std::vector<unsigned char> want{0x7f, 0x45, 0xde, 0xad, 0xbe, 0xef, 0xaa, 0xaa, 0xaa, 0xaa, 0, 0, 1, 2, 3};
  want.resize(100000, 0x5a);
  temp_dir dir;
  ASSERT_TRUE(write_output_file(dir.path + "/out", image, false));
  EXPECT_EQ(read_file(dir.path + "/out"), want);
}

TEST(FileImage, AFailingSinkFailsTheWrite) {
  // /dev/full takes no bytes: the made piece sees its sink fail and stops.
  int calls = 0;
  file_image image;
  image.append_made(4, [&](const file_image::sink& put) {
    const unsigned char a[] = {1, 2};
    ++calls;
    return put(a) && put(a);
  });
  testing::internal::CaptureStderr();
  EXPECT_FALSE(write_output_file("/dev/full", image, false));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("/dev/full"), std::string::npos);
  EXPECT_EQ(calls, 1);
}

}  // namespace
