// FFmpeg on demand. Only a video export needs the encoders, and linking
// them in loads some twenty libraries (their codecs, TLS, XML, fonts) into
// every start of the game, a good part of its resident memory at the title.
// So the game links none of them: the functions the export calls are
// defined here and each finds the real one the first time it is called.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Two steps are needed because # does not expand its argument: PR_STR expands the version macro
// first and PR_STR2 then quotes the number. PR_STR2 alone would give the text
// "LIBAVUTIL_VERSION_MAJOR".
#define PR_STR2(x) #x
#define PR_STR(x) PR_STR2(x)

// The values index handles and names in open, so a new library goes in at the same place in both,
// and the array sizes grow with it.
enum class Lib { Util, Codec, Format, Scale };

// Loads a library on first use and keeps its handle for the life of the process. It is never
// closed, since the function pointers kept by the forwarders point into it.
void* open(Lib which) {
  static void* handles[4] = {};
  // The major number comes from the headers this was built with. The export reads and writes
  // fields of FFmpeg's structs directly, and their layout may change between majors, so another
  // major must not be loaded in its place.
  static const char* names[4] = {
      "libavutil.so." PR_STR(LIBAVUTIL_VERSION_MAJOR), "libavcodec.so." PR_STR(LIBAVCODEC_VERSION_MAJOR),
      "libavformat.so." PR_STR(LIBAVFORMAT_VERSION_MAJOR), "libswscale.so." PR_STR(LIBSWSCALE_VERSION_MAJOR)};
  const int i = static_cast<int>(which);
  // RTLD_NOW resolves the library's functions here, so a broken install shows at once and not in
  // the middle of an export. RTLD_GLOBAL offers its symbols to libraries loaded after it.
  if (!handles[i]) handles[i] = dlopen(names[i], RTLD_NOW | RTLD_GLOBAL);
  if (!handles[i]) {
    // The bootstrap installs them; without them no video can be made at all.
    std::fprintf(stderr, "pedalrush: cannot load %s: %s\n", names[i], dlerror());
    // A forwarder has no common way to report this: some return nothing, others a pointer or a
    // code of FFmpeg's own.
    std::abort();
  }
  return handles[i];
}

// F is the pointer type to return. Nothing checks it against the function found, so it has to come
// from the true signature.
template <class F>
F find(Lib which, const char* name) {
  // The search runs in the library's own handle and what it depends on. A search of the whole
  // process could find the forwarder of the same name, which would then call itself without end.
  void* f = dlsym(open(which), name);
  if (!f) {
    std::fprintf(stderr, "pedalrush: FFmpeg has no %s\n", name);
    std::abort();
  }
  return reinterpret_cast<F>(f);
}

}  // namespace

// Each forwarder has the library's own signature; the first call looks it up.
#define PR_FORWARD(lib, ret, name, params, args)                   \
  extern "C" ret name params {                                     \
    static const auto real = find<ret(*) params>(Lib::lib, #name); \
    return real args;                                              \
  }

// This line becomes a C function av_channel_layout_copy whose static real is looked up in
// libavutil on the first call, under C++'s guard for local statics, and then called with (dst,
// src). The headers above declare the same functions, so a signature that differs from theirs does
// not compile. The argument list gets no such check: two ints swapped there would pass. An FFmpeg
// function newly called by the export needs its own line here, in the group of the library that
// holds it.
PR_FORWARD(Util, int, av_channel_layout_copy, (AVChannelLayout * dst, const AVChannelLayout* src), (dst, src))
PR_FORWARD(Util, void, av_channel_layout_default, (AVChannelLayout * layout, int channels), (layout, channels))
PR_FORWARD(Util, AVFrame*, av_frame_alloc, (void), ())
PR_FORWARD(Util, void, av_frame_free, (AVFrame * *frame), (frame))
PR_FORWARD(Util, int, av_frame_get_buffer, (AVFrame * frame, int align), (frame, align))
PR_FORWARD(Util, int, av_frame_make_writable, (AVFrame * frame), (frame))
PR_FORWARD(Util, void, av_log_set_level, (int level), (level))
PR_FORWARD(Util, int, av_opt_set, (void* obj, const char* name, const char* val, int flags), (obj, name, val, flags))
PR_FORWARD(Util, int, av_strerror, (int errnum, char* buf, size_t size), (errnum, buf, size))
PR_FORWARD(Codec, AVPacket*, av_packet_alloc, (void), ())
PR_FORWARD(Codec, void, av_packet_free, (AVPacket * *pkt), (pkt))
PR_FORWARD(Codec, void, av_packet_rescale_ts, (AVPacket * pkt, AVRational src, AVRational dst), (pkt, src, dst))
PR_FORWARD(Codec, AVCodecContext*, avcodec_alloc_context3, (const AVCodec* codec), (codec))
PR_FORWARD(Codec, const AVCodec*, avcodec_find_encoder, (enum AVCodecID id), (id))
PR_FORWARD(Codec, const AVCodec*, avcodec_find_encoder_by_name, (const char* name), (name))
PR_FORWARD(Codec, void, avcodec_free_context, (AVCodecContext * *ctx), (ctx))
PR_FORWARD(Codec, int, avcodec_open2, (AVCodecContext * ctx, const AVCodec* codec, AVDictionary** options),
           (ctx, codec, options))
PR_FORWARD(Codec, int, avcodec_parameters_from_context, (AVCodecParameters * par, const AVCodecContext* ctx),
           (par, ctx))
PR_FORWARD(Codec, int, avcodec_receive_packet, (AVCodecContext * ctx, AVPacket* pkt), (ctx, pkt))
PR_FORWARD(Codec, int, avcodec_send_frame, (AVCodecContext * ctx, const AVFrame* frame), (ctx, frame))
PR_FORWARD(Format, int, av_interleaved_write_frame, (AVFormatContext * s, AVPacket* pkt), (s, pkt))
PR_FORWARD(Format, int, av_write_trailer, (AVFormatContext * s), (s))
PR_FORWARD(Format, int, avformat_alloc_output_context2,
           (AVFormatContext * *ctx, const AVOutputFormat* format, const char* formatName, const char* file),
           (ctx, format, formatName, file))
PR_FORWARD(Format, void, avformat_free_context, (AVFormatContext * s), (s))
PR_FORWARD(Format, AVStream*, avformat_new_stream, (AVFormatContext * s, const AVCodec* c), (s, c))
PR_FORWARD(Format, int, avformat_write_header, (AVFormatContext * s, AVDictionary** options), (s, options))
PR_FORWARD(Format, int, avio_closep, (AVIOContext * *s), (s))
PR_FORWARD(Format, int, avio_open, (AVIOContext * *s, const char* url, int flags), (s, url, flags))
PR_FORWARD(Scale, void, sws_freeContext, (struct SwsContext * c), (c))
PR_FORWARD(Scale, struct SwsContext*, sws_getContext,
           (int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH, enum AVPixelFormat dstFormat,
            int flags, SwsFilter* srcFilter, SwsFilter* dstFilter, const double* param),
           (srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param))
PR_FORWARD(Scale, int, sws_scale,
           (struct SwsContext * c, const uint8_t* const src[], const int srcStride[], int y, int h,
            uint8_t* const dst[], const int dstStride[]),
           (c, src, srcStride, y, h, dst, dstStride))
