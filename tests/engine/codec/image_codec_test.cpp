#include "engine/codec/image_codec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "engine/gfx/image.h"
#include "support/hostile_jpeg.h"

namespace {

using engine::gfx::Image;
using engine::gfx::ImageCodec;

Image Gradient(int w, int h) {
  Image img;
  img.width = w;
  img.height = h;
  for (int i = 0; i < w * h; ++i) img.rgba.insert(img.rgba.end(), {200, static_cast<uint8_t>(i * 10), 30, 255});
  return img;
}

std::shared_ptr<ImageCodec> Codec() {
  engine::codec::InstallImageCodec();
  return ImageCodec::Current();
}

void PutBE32(std::string& s, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) s[at + static_cast<size_t>(k)] = static_cast<char>((v >> (24 - 8 * k)) & 0xFF);
}

}  // namespace

// PNG keeps every pixel, JPEG keeps the size and roughly the colour, and bytes of
// neither kind decode to nothing.
TEST(ImageCodec, EncodesAndDecodesPngAndJpegAndRefusesOtherBytes) {
  auto codec = Codec();
  ASSERT_TRUE(codec);
  Image img = Gradient(6, 3);
  auto png = codec->EncodePng(img);
  ASSERT_TRUE(png);
  auto back = codec->Decode(*png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 6);
  EXPECT_EQ(back->height, 3);
  EXPECT_EQ(back->rgba, img.rgba);
  auto jpg = codec->EncodeJpg(img);
  ASSERT_TRUE(jpg);
  auto j = codec->Decode(*jpg);
  ASSERT_TRUE(j);
  EXPECT_EQ(j->width, 6);
  EXPECT_EQ(j->height, 3);
  EXPECT_NEAR(j->rgba[0], 200, 20);
  EXPECT_EQ(j->rgba[3], 255) << "a JPEG decodes opaque";
  EXPECT_FALSE(codec->Decode("GIF89a not ours"));
  EXPECT_FALSE(codec->Decode(""));
  Image big = engine::gfx::Resize(img, 12, 6);
  EXPECT_EQ(big.width, 12);
  EXPECT_EQ(big.rgba.size(), 12u * 6u * 4u);
  EXPECT_NEAR(big.rgba[0], 200, 2) << "a flat channel stays flat through the filter";
}

// Downloaded bytes are anyone's: cut short, garbled or claiming a vast size, they
// decode to nothing, and nothing vast is allocated.
TEST(ImageCodec, RefusesBrokenAndOversizedPictures) {
  auto codec = Codec();
  std::string png = *codec->EncodePng(Gradient(40, 30));
  std::string jpg = *codec->EncodeJpg(Gradient(40, 30));
  EXPECT_FALSE(codec->Decode(png.substr(0, png.size() / 2)));
  EXPECT_FALSE(codec->Decode(jpg.substr(0, 3)));
  std::string garbled = jpg.substr(0, 4) + std::string(200, '\x5a');
  EXPECT_FALSE(codec->Decode(garbled));

  // The PNG's header says 100000 x 100000 (its checksum mended, so only the size is wrong).
  std::string hugePng = png;
  ASSERT_EQ(hugePng.substr(12, 4), "IHDR");
  PutBE32(hugePng, 16, 100000);
  PutBE32(hugePng, 20, 100000);
  PutBE32(hugePng, 29, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(hugePng.data() + 12), 17)));
  EXPECT_FALSE(codec->Decode(hugePng));

  // The JPEG's frame says 60000 x 60000.
  std::string hugeJpg = jpg;
  size_t sof = hugeJpg.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  for (size_t at : {sof + 5, sof + 7}) {
    hugeJpg[at] = static_cast<char>(60000 >> 8);
    hugeJpg[at + 1] = static_cast<char>(60000 & 0xFF);
  }
  EXPECT_FALSE(codec->Decode(hugeJpg));

  // At the limit a side still decodes.
  EXPECT_TRUE(codec->Decode(*codec->EncodePng(Gradient(engine::codec::kMaxImageSide, 1))));
  EXPECT_FALSE(codec->EncodePng(Image{}));
}

// A progressive JPEG may repeat a scan; past the scan limit it is refused instead of
// costing a pass over the whole picture per scan.
TEST(ImageCodec, AProgressiveJpegWithTooManyScansIsRefused) {
  auto codec = Codec();
  const std::string plain = hostile::ProgressiveJpeg(64, 48, 0);
  auto img = codec->Decode(plain);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->width, 64);
  EXPECT_TRUE(codec->Decode(hostile::ProgressiveJpeg(64, 48, engine::codec::kMaxJpegScans - 20)))
      << "within the limit";
  EXPECT_FALSE(codec->Decode(hostile::ProgressiveJpeg(64, 48, engine::codec::kMaxJpegScans)));
  EXPECT_FALSE(codec->Decode(hostile::ProgressiveJpeg(64, 48, 20000)));
}

// The pixel budget is checked against the header, before any buffer is made.
TEST(ImageCodec, APictureOverThePixelBudgetIsRefusedAndOneAtItDecodes) {
  auto codec = Codec();
  EXPECT_TRUE(codec->Decode(hostile::ProgressiveJpeg(4096, 4096, 0)));
  EXPECT_FALSE(codec->Decode(hostile::ProgressiveJpeg(4097, 4096, 0)));
  EXPECT_FALSE(codec->Decode(hostile::ProgressiveJpeg(16000, 2000, 0))) << "a long, thin one";
}
