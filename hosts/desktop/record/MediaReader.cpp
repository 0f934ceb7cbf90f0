/*
 * Opens a media file with FFmpeg, picks its best video and sound streams, and sends their packets
 * through one decode loop that turns pictures into RGBA for a callback and sound into interleaved
 * float samples. readMedia() keeps the order this needs: open, describe, decode packet by packet,
 * then empty the decoders and last the resampler. readSound() is the same path with no picture
 * callback. The FFmpeg objects belong to one Reading, so an early return frees them too.
 */
#include "hosts/desktop/record/MediaReader.h"

#include "hosts/desktop/record/FfmpegError.h"
#include "hosts/desktop/record/VideoFile.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace record
{
namespace
{
// One stream and its codec context. A null codec stands for a stream that is not to be decoded,
// and freeing null is allowed, so the destructor needs no test.
struct Decoder
{
    int stream = -1;
    AVCodecContext* codec = nullptr;
    ~Decoder() { avcodec_free_context(&codec); }

    bool open(AVFormatContext* in, AVMediaType type, std::string* error)
    {
        const AVCodec* found = nullptr;
        stream = av_find_best_stream(in, type, -1, -1, &found, 0);
        if (stream < 0) return true; // the file has none
        codec = avcodec_alloc_context3(found);
        if (!codec)
        {
            *error = "out of memory";
            return false;
        }
        // The container's parameters, such as size, rate and the codec's setup bytes, must be in
        // the context before it is opened.
        avcodec_parameters_to_context(codec, in->streams[stream]->codecpar);
        codec->thread_count = 1;
        if (const int r = avcodec_open2(codec, found, nullptr); r < 0)
        {
            // This also sets codec to null, so when the caller can do without the stream it looks
            // absent from here on.
            avcodec_free_context(&codec);
            *error = std::string("cannot decode its ") + av_get_media_type_string(type) + " (" +
                     ffmpegError(r) + ")";
            return false;
        }
        return true;
    }
};

struct Reading
{
    AVFormatContext* in = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    SwsContext* toRgba = nullptr;
    SwrContext* resample = nullptr;
    Decoder video, sound;
    std::function<void(const engine::ImageRGBA&)> onPicture;
    std::vector<float>* samples = nullptr;
    long pictures = 0;

    ~Reading()
    {
        swr_free(&resample);
        sws_freeContext(toRgba);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avformat_close_input(&in);
    }

    void picture()
    {
        const int w = frame->width, h = frame->height;
        // Width and height stay the same, so only the pixel format changes. The context is reused
        // while size and format hold and remade when a picture differs.
        toRgba = sws_getCachedContext(toRgba, w, h, static_cast<AVPixelFormat>(frame->format), w, h,
                                      AV_PIX_FMT_RGBA, SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT,
                                      nullptr, nullptr, nullptr);
        if (!toRgba) return;
        engine::ImageRGBA image;
        image.width = w;
        image.height = h;
        image.pixels.assign(std::size_t(w) * std::size_t(h) * 4, 0);
        std::uint8_t* planes[1] = {image.pixels.data()};
        // Rows are packed with no padding: 640 pixels make 2560 bytes. The frame's own rows may be
        // longer, hence its linesize.
        const int strides[1] = {w * 4};
        sws_scale(toRgba, frame->data, frame->linesize, 0, h, planes, strides);
        ++pictures;
        onPicture(image);
    }

    bool takeSound(std::string* error)
    {
        // The resampler is made from the first frame, when the format is known, and keeps its
        // state for the frames after it.
        if (!resample)
        {
            AVChannelLayout from = {};
            // Some files give only a channel count; two channels are then taken as stereo.
            if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
                av_channel_layout_default(&from, frame->ch_layout.nb_channels);
            else
                av_channel_layout_copy(&from, &frame->ch_layout);
            AVChannelLayout to = {};
            av_channel_layout_default(&to, kChannels);
            const int r = swr_alloc_set_opts2(&resample, &to, AV_SAMPLE_FMT_FLT, kSampleRate, &from,
                                              static_cast<AVSampleFormat>(frame->format), frame->sample_rate,
                                              0, nullptr);
            av_channel_layout_uninit(&from);
            if (r < 0 || swr_init(resample) < 0)
            {
                *error = "its sound cannot be resampled";
                return false;
            }
        }
        return convert(const_cast<const std::uint8_t**>(frame->extended_data), frame->nb_samples, error);
    }

    // Resamples `count` input samples (none: what the resampler still holds) onto the samples.
    bool convert(const std::uint8_t** input, int count, std::string* error)
    {
        // An upper bound that counts what the resampler still holds. The vector grows by it and is
        // cut back to what came out: 1152 samples at 44.1 kHz make about 1254 at 48 kHz. Both
        // numbers are per channel, hence the kChannels factor.
        const int room = swr_get_out_samples(resample, count);
        if (room <= 0) return true;
        const std::size_t at = samples->size();
        samples->resize(at + std::size_t(room) * kChannels);
        std::uint8_t* out[1] = {reinterpret_cast<std::uint8_t*>(samples->data() + at)};
        const int got = swr_convert(resample, out, room, input, count);
        if (got < 0)
        {
            *error = "its sound cannot be resampled (" + ffmpegError(got) + ")";
            return false;
        }
        samples->resize(at + std::size_t(got) * kChannels);
        return true;
    }

    // Sends a packet (null: the end) to a decoder and takes every frame it gives back.
    bool decode(Decoder& d, AVPacket* p, std::string* error)
    {
        // The loop below empties the decoder after every packet, so it has room for the next.
        // AVERROR_EOF means it was already told of the end.
        if (const int r = avcodec_send_packet(d.codec, p); r < 0 && r != AVERROR_EOF)
        {
            *error = "it cannot be decoded (" + ffmpegError(r) + ")";
            return false;
        }
        while (true)
        {
            const int r = avcodec_receive_frame(d.codec, frame);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0)
            {
                *error = "it cannot be decoded (" + ffmpegError(r) + ")";
                return false;
            }
            bool ok = true;
            if (&d == &video)
                picture();
            else
                ok = takeSound(error);
            av_frame_unref(frame);
            if (!ok) return false;
        }
    }
};

const char* codecName(const AVCodecContext* c)
{
    return c ? avcodec_get_name(c->codec_id) : "";
}
} // namespace

// Samples are appended to what *sound already holds. An empty onPicture or a null sound means that
// stream is not decoded, though info still names its codec if it opened.
bool readMedia(const std::string& path, const std::function<void(const engine::ImageRGBA&)>& onPicture,
               std::vector<float>* sound, MediaInfo* info, std::string* error)
{
    std::string ignored;
    if (!error) error = &ignored;
    quietFfmpeg();
    Reading r;
    r.onPicture = onPicture;
    r.samples = sound;
    if (!r.packet || !r.frame)
    {
        *error = "out of memory";
        return false;
    }
    if (const int e = avformat_open_input(&r.in, path.c_str(), nullptr, nullptr); e < 0)
    {
        *error = "cannot open " + path + " (" + ffmpegError(e) + ")";
        return false;
    }
    if (const int e = avformat_find_stream_info(r.in, nullptr); e < 0)
    {
        *error = "cannot read " + path + " (" + ffmpegError(e) + ")";
        return false;
    }
    // A stream that cannot be decoded matters only when it was asked for (an effect's cover picture
    // does not).
    std::string why;
    if ((!r.video.open(r.in, AVMEDIA_TYPE_VIDEO, &why) && onPicture) ||
        (!r.sound.open(r.in, AVMEDIA_TYPE_AUDIO, &why) && sound))
    {
        *error = path + ": " + why;
        return false;
    }
    if (info)
    {
        info->container = r.in->iformat->name;
        info->videoCodec = codecName(r.video.codec);
        info->soundCodec = codecName(r.sound.codec);
        if (r.video.codec)
        {
            info->width = r.video.codec->width;
            info->height = r.video.codec->height;
            info->picturesPerSecond = av_q2d(r.in->streams[r.video.stream]->avg_frame_rate);
        }
    }
    const bool wantPictures = onPicture && r.video.codec;
    const bool wantSound = sound && r.sound.codec;
    bool ok = true;
    while (ok && av_read_frame(r.in, r.packet) >= 0)
    {
        if (wantPictures && r.packet->stream_index == r.video.stream)
            ok = r.decode(r.video, r.packet, error);
        else if (wantSound && r.packet->stream_index == r.sound.stream)
            ok = r.decode(r.sound, r.packet, error);
        av_packet_unref(r.packet);
    }
    // Decoders hold frames back, for instance to put pictures in showing order, and the null
    // packet brings them out. The sound decoder comes before the resampler, since its last frames
    // go through it. resample is null when no sound frame came.
    if (ok && wantPictures) ok = r.decode(r.video, nullptr, error);
    if (ok && wantSound) ok = r.decode(r.sound, nullptr, error);
    if (ok && wantSound && r.resample) ok = r.convert(nullptr, 0, error);
    if (info) info->pictures = r.pictures;
    if (!ok) *error = path + ": " + *error;
    return ok;
}

std::optional<std::vector<float>> readSound(const std::string& path, std::string* error)
{
    std::vector<float> samples;
    MediaInfo info;
    if (!readMedia(path, {}, &samples, &info, error)) return std::nullopt;
    // The codec name tells a file with no sound stream, which is an error, from one whose stream
    // held no samples, which gives an empty vector.
    if (info.soundCodec.empty())
    {
        if (error) *error = path + ": it has no sound";
        return std::nullopt;
    }
    return samples;
}

} // namespace record
