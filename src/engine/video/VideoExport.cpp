/*
 * Writes drawn game frames and the sounds played with them into an MP4, timed by frame count and
 * not by the wall clock. Opening sets up both encoders and the file, then taps the audio engine,
 * whose events keep a table of playing voices. Each added frame encodes a picture and mixes its
 * slice of those voices; a skipped one moves the voices on without output. Once an error is
 * stored, further frames do nothing, and finish reports it after the closing steps. The order is
 * open, frames, finish.
 */
#include "engine/video/VideoExport.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "engine/Runtime.h"
#include "engine/Time.h"
#include "engine/audio/Audio.h"
#include "engine/audio/MasterBus.h"
#include "engine/render/Display.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

constexpr int kW = static_cast<int>(kContentWidth), kH = static_cast<int>(kContentHeight);
constexpr float kVideoCeilingDb = -2.0f;

std::string avError(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {0};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

// One sound playing on a channel, mixed on game time.
struct Voice {
  audio::SoundPtr sound;
  const int16_t* data = nullptr;
  // Both count sample frames, one sample per output channel, not single samples.
  size_t frames = 0, pos = 0;
  // Repeats still to come after the current pass: 0 ends the voice, a negative number repeats
  // until it is stopped.
  int loops = 0;
  bool paused = false;
};

}  // namespace

struct VideoExport::Impl {
  AVFormatContext* fmt = nullptr;
  AVCodecContext* vc = nullptr;
  AVCodecContext* ac = nullptr;
  AVStream* vs = nullptr;
  AVStream* as = nullptr;
  AVFrame* vframe = nullptr;
  AVFrame* aframe = nullptr;
  AVPacket* pkt = nullptr;
  SwsContext* sws = nullptr;
  int fps = 60;
  int rate = 44100;
  // Pictures are numbered by written alone, while written + skipped places the sound. samplesOut
  // is the timestamp of the next audio frame; total serves the progress line.
  int64_t total = 0, written = 0, skipped = 0, samplesOut = 0;
  std::vector<uint32_t> pixels;
  // The two must keep the same length: flushAudio measures left and cuts both.
  std::vector<float> left, right;  // sound waiting for a whole encoder frame
  std::map<int, Voice> voices;
  // The same bus as the speaker's; a little lower, as AAC overshoots more
  // than the device does.
  audio::MasterBus bus{2, audio::MasterBus::headroomGain(), kVideoCeilingDb};
  std::vector<float> busFrame;
  bool headerDone = false;
  std::string error;

  // The tap goes first, as its callback reaches into this object. An open that failed midway is
  // fine here: FFmpeg's free functions take null, and the streams belong to fmt and go with it.
  // The file is closed before fmt, which holds its handle.
  ~Impl() {
    audio::setTap(nullptr);
    if (sws) sws_freeContext(sws);
    av_frame_free(&vframe);
    av_frame_free(&aframe);
    av_packet_free(&pkt);
    avcodec_free_context(&vc);
    avcodec_free_context(&ac);
    if (fmt) {
      if (fmt->pb) avio_closep(&fmt->pb);
      avformat_free_context(fmt);
    }
  }

  bool fail(const std::string& why) {
    error = why;
    return false;
  }

  // One frame in may give no packet, one or several, so packets are drawn until the encoder wants
  // more input (EAGAIN) or is drained (EOF), both normal ends. A null frame starts the draining.
  // Writing the header may change a stream's time base, hence the rescaling: pts 1 in 1/60 s
  // becomes 256 in 1/15360 s. The write takes over the packet's data and leaves pkt blank for the
  // next round.
  bool encode(AVCodecContext* c, AVStream* st, AVFrame* frame) {
    int rc = avcodec_send_frame(c, frame);
    if (rc < 0) return fail("encoding: " + avError(rc));
    while ((rc = avcodec_receive_packet(c, pkt)) == 0) {
      av_packet_rescale_ts(pkt, c->time_base, st->time_base);
      pkt->stream_index = st->index;
      rc = av_interleaved_write_frame(fmt, pkt);
      if (rc < 0) return fail("writing: " + avError(rc));
    }
    return rc == AVERROR(EAGAIN) || rc == AVERROR_EOF ? true : fail("encoding: " + avError(rc));
  }

  void onTap(const audio::TapEvent& e) {
    switch (e.op) {
      case audio::TapEvent::Op::Play: {
        Voice v;
        // A sound without frames must not enter the table, because mixFrame reads a sample before
        // it tests for the end. Whatever the channel played before stops all the same.
        if (!audio::pcm(e.sound, &v.data, &v.frames) || v.frames == 0) {
          voices.erase(e.channel);
          return;
        }
        v.sound = e.sound;
        v.loops = e.loops;
        voices[e.channel] = v;
        break;
      }
      case audio::TapEvent::Op::Pause:
        if (auto it = voices.find(e.channel); it != voices.end()) it->second.paused = true;
        break;
      case audio::TapEvent::Op::Resume:
        if (auto it = voices.find(e.channel); it != voices.end()) it->second.paused = false;
        break;
      case audio::TapEvent::Op::Stop:
        voices.erase(e.channel);
        break;
    }
  }

  // This frame's share of the sound: exactly rate / fps samples on average.
  // A skipped frame only moves the voices on.
  void mixFrame(bool emit = true) {
    const int64_t frame = written + skipped;
    // Both ends come from the whole count, so rounding does not pile up. At 44100 Hz and 24 fps a
    // share is 1837.5 samples: frame 0 gets 0 to 1837, frame 1 gets 1837 to 3675, so 1837 and then
    // 1838.
    const int64_t from = frame * rate / fps, to = (frame + 1) * rate / fps;
    const size_t n = static_cast<size_t>(to - from);
    const size_t base = left.size();
    if (emit) {
      left.resize(base + n, 0.0f);
      right.resize(base + n, 0.0f);
    }
    const int ch = std::max(1, audio::outputChannels());
    for (auto it = voices.begin(); it != voices.end();) {
      Voice& v = it->second;
      bool ended = false;
      if (!v.paused) {
        // Dividing by 32768 brings 16-bit samples into -1 to 1: 16384 at volume 0.5 adds 0.25. The
        // volume is read once per frame, so a change is heard from the next frame mixed.
        const float vol = audio::effectiveVolume(it->first) / 32768.0f;
        for (size_t i = 0; i < n; ++i) {
          const int16_t* s = v.data + v.pos * static_cast<size_t>(ch);
          if (emit) {
            left[base + i] += s[0] * vol;
            // A mono source goes to both sides.
            right[base + i] += s[ch > 1 ? 1 : 0] * vol;
          }
          if (++v.pos >= v.frames) {
            // With loops 2 a sound plays three times: the passes end with 2, 1 and 0 left, and the
            // last one ends the voice, silent for the rest of the frame.
            if (v.loops == 0) {
              ended = true;
              break;
            }
            v.pos = 0;
            if (v.loops > 0) --v.loops;
          }
        }
      }
      it = ended ? voices.erase(it) : std::next(it);
    }
    if (!emit) return;
    busFrame.resize(2 * n);
    for (size_t i = 0; i < n; ++i) {
      busFrame[2 * i] = left[base + i];
      busFrame[2 * i + 1] = right[base + i];
    }
    // Samples before base are left from earlier frames and have been through the bus already, so
    // it gets the new ones alone.
    bus.process(busFrame.data(), n);
    for (size_t i = 0; i < n; ++i) {
      left[base + i] = busFrame[2 * i];
      right[base + i] = busFrame[2 * i + 1];
    }
    flushAudio(false);
  }

  void flushAudio(bool last) {
    const int fs = ac->frame_size > 0 ? ac->frame_size : 1024;
    // The encoder takes whole frames, so the rest waits. With 735 samples per picture and 1024 per
    // encoder frame, the first picture sends nothing and the second sends 1024 of 1470, leaving
    // 446. At the end the rest is filled up with silence.
    while (left.size() >= static_cast<size_t>(fs) || (last && !left.empty())) {
      if (left.size() < static_cast<size_t>(fs)) {
        left.resize(static_cast<size_t>(fs), 0.0f);
        right.resize(static_cast<size_t>(fs), 0.0f);
      }
      // The encoder may still hold the buffers of the frame sent before; this gives aframe its own
      // copy if so, and the pictures need the same.
      if (av_frame_make_writable(aframe) < 0) return;
      auto* l = reinterpret_cast<float*>(aframe->data[0]);
      auto* r = reinterpret_cast<float*>(aframe->data[1]);
      for (int i = 0; i < fs; ++i) {
        l[i] = std::clamp(left[static_cast<size_t>(i)], -1.0f, 1.0f);
        r[i] = std::clamp(right[static_cast<size_t>(i)], -1.0f, 1.0f);
      }
      // The audio time base is 1/rate, so a timestamp is simply a count of samples.
      aframe->pts = samplesOut;
      samplesOut += fs;
      left.erase(left.begin(), left.begin() + fs);
      right.erase(right.begin(), right.begin() + fs);
      if (!encode(ac, as, aframe)) return;
    }
  }
};

VideoExport::VideoExport() : impl_(std::make_unique<Impl>()) {}
VideoExport::~VideoExport() = default;

int64_t VideoExport::framesWritten() const {
  return impl_->written;
}

bool VideoExport::open(const std::string& path, int fps, int64_t totalFrames, std::string* error) {
  Impl& m = *impl_;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // The progress line is ours; the encoders speak only when something fails.
  av_log_set_level(AV_LOG_ERROR);
  m.fps = fps;
  m.total = totalFrames;
  // Voices are mixed sample for sample without resampling, so the file has to use the mixer's
  // rate.
  m.rate = audio::outputRate() > 0 ? audio::outputRate() : 44100;
  int rc = avformat_alloc_output_context2(&m.fmt, nullptr, "mp4", path.c_str());
  if (rc < 0 || !m.fmt) return fail("no MP4 writer: " + avError(rc));

  const AVCodec* vcodec = avcodec_find_encoder_by_name("libx264");
  if (!vcodec) vcodec = avcodec_find_encoder(AV_CODEC_ID_H264);
  if (!vcodec) return fail("no H.264 encoder in this FFmpeg");
  m.vs = avformat_new_stream(m.fmt, nullptr);
  m.vc = avcodec_alloc_context3(vcodec);
  m.vc->width = kW;
  m.vc->height = kH;
  m.vc->time_base = AVRational{1, fps};
  m.vc->framerate = AVRational{fps, 1};
  m.vc->gop_size = fps * 2;
  m.vc->pix_fmt = AV_PIX_FMT_YUV420P;
  // MP4 keeps the codec's setup data in the file header, not in the stream. The flag counts only
  // if set before avcodec_open2, and the parameters are copied after it, when that data exists.
  if (m.fmt->oformat->flags & AVFMT_GLOBALHEADER) m.vc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // These two are options of libx264. The results are not checked, so an encoder without them goes
  // on with its defaults.
  av_opt_set(m.vc->priv_data, "preset", "veryfast", 0);
  av_opt_set(m.vc->priv_data, "crf", "23", 0);
  if ((rc = avcodec_open2(m.vc, vcodec, nullptr)) < 0) return fail("H.264 encoder: " + avError(rc));
  avcodec_parameters_from_context(m.vs->codecpar, m.vc);
  m.vs->time_base = m.vc->time_base;
  m.vs->avg_frame_rate = AVRational{fps, 1};

  const AVCodec* acodec = avcodec_find_encoder(AV_CODEC_ID_AAC);
  if (!acodec) return fail("no AAC encoder in this FFmpeg");
  m.as = avformat_new_stream(m.fmt, nullptr);
  m.ac = avcodec_alloc_context3(acodec);
  m.ac->sample_fmt = AV_SAMPLE_FMT_FLTP;
  m.ac->sample_rate = m.rate;
  av_channel_layout_default(&m.ac->ch_layout, 2);
  m.ac->bit_rate = 128000;
  m.ac->time_base = AVRational{1, m.rate};
  if (m.fmt->oformat->flags & AVFMT_GLOBALHEADER) m.ac->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if ((rc = avcodec_open2(m.ac, acodec, nullptr)) < 0) return fail("AAC encoder: " + avError(rc));
  avcodec_parameters_from_context(m.as->codecpar, m.ac);
  m.as->time_base = m.ac->time_base;

  m.pkt = av_packet_alloc();
  m.vframe = av_frame_alloc();
  m.vframe->format = m.vc->pix_fmt;
  m.vframe->width = kW;
  m.vframe->height = kH;
  m.aframe = av_frame_alloc();
  m.aframe->format = m.ac->sample_fmt;
  // The AAC encoder sets its frame size when opened, so this has to come after avcodec_open2.
  m.aframe->nb_samples = m.ac->frame_size > 0 ? m.ac->frame_size : 1024;
  m.aframe->sample_rate = m.rate;
  av_channel_layout_copy(&m.aframe->ch_layout, &m.ac->ch_layout);
  if (av_frame_get_buffer(m.vframe, 0) < 0 || av_frame_get_buffer(m.aframe, 0) < 0) return fail("out of memory");
  m.sws = sws_getContext(kW, kH, AV_PIX_FMT_BGRA, kW, kH, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
  if (!m.sws) return fail("no colour converter");

  // Opening for writing empties an existing file, so it waits until the encoders and buffers are
  // ready: a failure before this leaves the old file as it was.
  if ((rc = avio_open(&m.fmt->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0)
    return fail("cannot write " + path + ": " + avError(rc));
  if ((rc = avformat_write_header(m.fmt, nullptr)) < 0) return fail("MP4 header: " + avError(rc));
  m.headerDone = true;
  audio::setTap([this](const audio::TapEvent& e) { impl_->onTap(e); });
  return true;
}

void VideoExport::addFrame() {
  Impl& m = *impl_;
  if (!m.headerDone || !m.error.empty()) return;
  if (!render::captureFrame(kW, kH, m.pixels)) {
    m.error = "cannot draw a frame";
    return;
  }
  if (av_frame_make_writable(m.vframe) < 0) return;
  const uint8_t* src[1] = {reinterpret_cast<const uint8_t*>(m.pixels.data())};
  const int stride[1] = {kW * 4};
  sws_scale(m.sws, src, stride, 0, kH, m.vframe->data, m.vframe->linesize);
  // Skipped frames leave no gap in the numbering. Their sound is left out too, so picture and
  // sound stay in step.
  m.vframe->pts = m.written;
  m.encode(m.vc, m.vs, m.vframe);
  // Has to run before written goes up, as it takes the count as this frame's number.
  m.mixFrame();
  ++m.written;
  if (m.written % 30 == 0 || m.written == m.total) {
    const int pct = m.total > 0 ? static_cast<int>(m.written * 100 / m.total) : 0;
    std::fprintf(stderr, "\rpedalrush: video %lld/%lld frames (%d%%)", static_cast<long long>(m.written),
                 static_cast<long long>(m.total), pct);
    std::fflush(stderr);
  }
}

void VideoExport::skipFrame() {
  Impl& m = *impl_;
  if (!m.headerDone || !m.error.empty()) return;
  m.mixFrame(false);
  ++m.skipped;
}

bool VideoExport::finish(std::string* error) {
  Impl& m = *impl_;
  audio::setTap(nullptr);
  if (m.headerDone && m.error.empty()) {
    // The waiting sound goes in before the null frames, since an encoder takes no more input once
    // draining has begun. The trailer comes last, when the packets of both streams are written.
    m.flushAudio(true);
    m.encode(m.vc, m.vs, nullptr);
    m.encode(m.ac, m.as, nullptr);
    const int rc = av_write_trailer(m.fmt);
    // An error from the draining came first and is kept.
    if (rc < 0 && m.error.empty()) m.error = "MP4 index: " + avError(rc);
  }
  std::fprintf(stderr, "\n");
  if (!m.error.empty() && error) *error = m.error;
  return m.error.empty();
}

}  // namespace engine
