// WAV and MP3 writers. Nothing in either carries a time stamp, so the same
// samples give the same bytes on every run.
#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "Audio.h"

namespace ag {

namespace {
void put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
}  // namespace

std::vector<uint8_t> encodeWav(const Samples& s) {
  std::vector<uint8_t> b;
  const uint32_t data = uint32_t(s.size() * 2);
  b.reserve(44 + data);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  put32(b, 36 + data);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(b, 16);
  put16(b, 1);  // PCM
  put16(b, 1);  // mono
  put32(b, kRate);
  put32(b, kRate * 2);
  put16(b, 2);
  put16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put32(b, data);
  for (float x : s) {
    int v = int(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
    put16(b, uint16_t(int16_t(v)));
  }
  return b;
}

std::vector<uint8_t> encodeMp3(const Samples& s, int kbps) {
  lame_t gf = lame_init();
  if (!gf) throw std::runtime_error("lame_init failed");
  lame_set_in_samplerate(gf, kRate);
  lame_set_out_samplerate(gf, kRate);
  lame_set_num_channels(gf, 1);
  lame_set_mode(gf, MONO);
  lame_set_VBR(gf, vbr_off);
  lame_set_brate(gf, kbps);
  lame_set_quality(gf, 7);  // fast: the whole set must encode in a few seconds
  // Float input comes out of LAME a factor 0.95 (0.45 dB) quiet, measured on
  // a sine through two decoders: scale it back, so an MP3 plays at the level
  // it was mastered to, as its WAV twin does.
  lame_set_scale(gf, 1.0f / 0.95f);
  // The info frame records encoder delay and padding; gapless decoders use it
  // to return exactly our samples, which is what makes the loops seamless.
  lame_set_bWriteVbrTag(gf, 1);
  lame_set_write_id3tag_automatic(gf, 0);
  if (lame_init_params(gf) < 0) {
    lame_close(gf);
    throw std::runtime_error("lame_init_params failed");
  }
  std::vector<uint8_t> out(size_t(1.25 * double(s.size())) + 7200 + 8192);
  size_t used = 0;
  const int chunk = 1152 * 64;
  for (size_t pos = 0; pos < s.size(); pos += chunk) {
    int n = int(std::min<size_t>(chunk, s.size() - pos));
    int r =
        lame_encode_buffer_ieee_float(gf, s.data() + pos, s.data() + pos, n, out.data() + used, int(out.size() - used));
    if (r < 0) {
      lame_close(gf);
      throw std::runtime_error("lame encode failed");
    }
    used += size_t(r);
  }
  int r = lame_encode_flush(gf, out.data() + used, int(out.size() - used));
  if (r < 0) {
    lame_close(gf);
    throw std::runtime_error("lame flush failed");
  }
  used += size_t(r);
  out.resize(used);
  // LAME left room for the info frame at the start; fill it in now.
  unsigned char tag[4096];
  size_t tagSize = lame_get_lametag_frame(gf, tag, sizeof tag);
  if (tagSize > 0 && tagSize <= out.size()) std::memcpy(out.data(), tag, tagSize);
  lame_close(gf);
  return out;
}

Samples decodeMp3(const std::vector<uint8_t>& mp3) {
  hip_t hip = hip_decode_init();
  if (!hip) throw std::runtime_error("hip_decode_init failed");
  Samples out;
  std::vector<short> left(1152 * 128), right(1152 * 128);
  std::vector<unsigned char> chunk;
  const size_t step = 4096;  // a dozen frames at a time: well inside the buffers
  for (size_t pos = 0; pos < mp3.size(); pos += step) {
    chunk.assign(mp3.begin() + std::ptrdiff_t(pos), mp3.begin() + std::ptrdiff_t(std::min(mp3.size(), pos + step)));
    const int n = hip_decode(hip, chunk.data(), chunk.size(), left.data(), right.data());
    if (n < 0) {
      hip_decode_exit(hip);
      throw std::runtime_error("hip_decode failed");
    }
    for (int i = 0; i < n; ++i) out.push_back(float(left[size_t(i)]) / 32768.0f);
  }
  // Frames still held back waiting for more data.
  for (int n; (n = hip_decode(hip, chunk.data(), 0, left.data(), right.data())) > 0;)
    for (int i = 0; i < n; ++i) out.push_back(float(left[size_t(i)]) / 32768.0f);
  hip_decode_exit(hip);
  return out;
}

}  // namespace ag
