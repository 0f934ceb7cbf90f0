/*
 * Encodes pictures and sound into a WebM file on a worker thread. The caller's side checks and
 * copies its input into a queue; the worker takes jobs in order, prepares each for its encoder and
 * writes the packets to a part file. Input carries no times: each stream's timestamps come from
 * counting what was encoded. The first failure is kept, turns later input away and is reported by
 * finish(), which joins the worker, drains both encoders and renames the part file.
 */
#include "hosts/desktop/record/VideoFile.h"

#include "hosts/desktop/record/FfmpegError.h"
#include "hosts/desktop/record/Pictures.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace record
{
namespace
{
// Quick enough to keep up with a game drawn 30 times a second on one core, and sharp enough that a
// picture of the video is within a few colour steps of a screenshot. A key picture every 5 s.
constexpr const char* kVp9Options[][2] = {
    {"deadline", "realtime"}, {"cpu-used", "8"}, {"crf", "28"}, {"row-mt", "0"}, {"lag-in-frames", "0"},
};
// 5 * 30 = 150 pictures from one key picture to the next, at most.
constexpr int kKeyInterval = 5 * kPicturesPerSecond;
constexpr int kOpusBitRate = 96000;
// Pictures handed in that the encoder has not taken yet, at most: the game waits for it beyond.
constexpr int kMostWaiting = 3;
} // namespace

// Owns every FFmpeg object and the state both threads use. While the worker runs, the encoders,
// frames, packet, sound buffer and timestamps belong to it alone and need no lock; the queue, its
// counters, the closing flag and the failure text are changed under the lock. Once the worker is
// joined, the calling thread may use everything.
struct VideoFile::Impl
{
    std::string path, partPath;
    int pictureW = 0, pictureH = 0; // the pictures handed in
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* soundStream = nullptr;
    SwsContext* toYuv = nullptr;
    AVFrame* yuv = nullptr;
    AVFrame* samples = nullptr;
    AVPacket* packet = nullptr;
    std::vector<std::uint8_t> padded; // the picture over black at the encoded size
    std::vector<float> waiting;       // sound not yet a whole Opus frame
    // Counted in each encoder's time base: pictures for the video, samples per channel for the
    // sound. One second is 30 in the first and 48000 in the second.
    std::int64_t videoPts = 0, soundPts = 0;
    // Set by finish() whether it succeeded or not; the destructor then leaves the files alone.
    bool finished = false;

    // The encoding runs on a thread of its own, taking what is handed in in order.
    struct Job
    {
        engine::ImageRGBA picture; // or, when it has no pixels, sound
        std::vector<float> sound;
    };
    std::thread worker;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Job> jobs;
    // Pictures still in the queue; the one being encoded is no longer counted.
    int picturesWaiting = 0;
    long picturesTaken = 0;
    bool closing = false;
    // Atomic, so that the add calls and the worker can test it without taking the lock.
    std::atomic<bool> broken{false};
    std::string failure; // the first thing that went wrong; written under the lock

    // The worker must be joined first, because it uses everything freed below; it works off its
    // queue before it ends. The output is closed before the format context that holds its pointer
    // goes. The free functions accept null, so this also cleans up after a create() that stopped
    // halfway.
    ~Impl()
    {
        stopWorker();
        if (format && format->pb) avio_closep(&format->pb);
        avformat_free_context(format);
        avcodec_free_context(&video);
        avcodec_free_context(&sound);
        sws_freeContext(toYuv);
        av_frame_free(&yuv);
        av_frame_free(&samples);
        av_packet_free(&packet);
        if (!finished && !partPath.empty()) std::remove(partPath.c_str());
    }

    // Keeps only the first failure, since later ones are often its consequences. It returns false
    // so that callers can return its result directly. It takes the lock, which is not recursive,
    // so it must not be called with the lock held.
    bool fail(const std::string& what, int code = 0)
    {
        const std::lock_guard<std::mutex> held(lock);
        if (failure.empty()) failure = code ? what + " (" + ffmpegError(code) + ")" : what;
        broken = true;
        return false;
    }

    // Queues a job for the worker. Only pictures wait for room; sound is queued at once, however
    // much is waiting.
    void hand(Job job, bool picture)
    {
        std::unique_lock<std::mutex> held(lock);
        if (picture)
        {
            // With three pictures queued and a fourth in the encoder, a fifth blocks here until
            // the worker takes the next one. This cannot hang after a failure, because the worker
            // goes on emptying the queue.
            changed.wait(held, [this] { return picturesWaiting < kMostWaiting; });
            ++picturesWaiting;
            ++picturesTaken;
        }
        jobs.push_back(std::move(job));
        // The caller and the worker wait on the same condition variable, each for its own
        // condition, so all are woken.
        changed.notify_all();
    }

    void work()
    {
        while (true)
        {
            Job job;
            {
                std::unique_lock<std::mutex> held(lock);
                changed.wait(held, [this] { return closing || !jobs.empty(); });
                // Waking to an empty queue means closing is set. Testing the queue rather than the
                // flag lets jobs handed in before closing still be encoded.
                if (jobs.empty()) return;
                job = std::move(jobs.front());
                jobs.pop_front();
                if (!job.picture.pixels.empty()) --picturesWaiting;
            }
            // Wakes a caller waiting in hand() for room, before the slow encoding starts.
            changed.notify_all();
            // After a failure jobs are still taken but dropped, which keeps hand() from blocking
            // for good.
            if (broken) continue;
            if (!job.picture.pixels.empty())
                encodePicture(job.picture);
            else
                encodeSound(job.sound);
        }
    }

    // Lets the encoder finish what it was handed.
    void stopWorker()
    {
        if (!worker.joinable()) return;
        {
            const std::lock_guard<std::mutex> held(lock);
            closing = true;
        }
        changed.notify_all();
        worker.join();
    }

    void encodePicture(const engine::ImageRGBA& picture)
    {
        // An odd last column or row is repeated into the padding, which every picture fills whole;
        // then all of it over black, as the window shows it (pixel by pixel, so in place).
        const int w = video->width, h = video->height;
        const std::size_t row = std::size_t(pictureW) * 4, paddedRow = std::size_t(w) * 4;
        for (int y = 0; y < h; ++y)
        {
            // Rows past the last repeat it: a picture 101 rows high is encoded at 102, and y = 101
            // reads row 100 again.
            auto from = picture.pixels.begin() + std::ptrdiff_t(std::size_t(std::min(y, pictureH - 1)) * row);
            auto to = padded.begin() + std::ptrdiff_t(std::size_t(y) * paddedRow);
            std::copy_n(from, row, to);
            if (w > pictureW) std::copy_n(from + std::ptrdiff_t(row - 4), 4, to + std::ptrdiff_t(row));
        }
        overBlack(std::span<std::uint8_t>(padded));
        // The encoder may still hold a reference to the last picture's buffer. This gives the
        // frame a buffer of its own in that case, so the next picture does not overwrite one in
        // use.
        if (av_frame_make_writable(yuv) < 0)
        {
            fail("out of memory");
            return;
        }
        const std::uint8_t* planes[1] = {padded.data()};
        const int strides[1] = {w * 4};
        sws_scale(toYuv, planes, strides, 0, h, yuv->data, yuv->linesize);
        yuv->pts = videoPts++;
        encode(video, videoStream, yuv);
    }

    // The encoder takes frames of a fixed length, so sound is gathered here and sent in whole
    // frames. With a frame_size of 960, a frame is 1920 values: 3200 values (1/30 s) send one
    // frame and leave 1280, and the next 3200 make 4480, which send two and leave 640.
    void encodeSound(const std::vector<float>& more)
    {
        waiting.insert(waiting.end(), more.begin(), more.end());
        const std::size_t frameValues = std::size_t(sound->frame_size) * kChannels;
        while (waiting.size() >= frameValues)
            if (!sendSamples(sound->frame_size)) return;
    }

    // Order matters: the settings go in before the encoder starts, and the stream is added last
    // because it copies the parameters of the started encoder. What was allocated before a failure
    // is left to the destructor.
    bool openVideo(std::string* error)
    {
        video = makeEncoder("libvpx-vp9", "VP9", error);
        if (!video) return false;
        // The colour planes have half the size each way, so both sides must be even: 101 becomes
        // 102, and 100 stays.
        video->width = pictureW + (pictureW & 1);
        video->height = pictureH + (pictureH & 1);
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        video->time_base = {1, kPicturesPerSecond};
        video->framerate = {kPicturesPerSecond, 1};
        video->gop_size = kKeyInterval;
        video->bit_rate = 0; // constant quality
        video->thread_count = 1;
        // swscale's default conversion: BT.601, limited range; said so, so players convert back alike.
        video->colorspace = AVCOL_SPC_SMPTE170M;
        video->color_primaries = AVCOL_PRI_SMPTE170M;
        video->color_trc = AVCOL_TRC_SMPTE170M;
        video->color_range = AVCOL_RANGE_MPEG;
        AVDictionary* options = nullptr;
        for (const auto& [key, value] : kVp9Options)
            av_dict_set(&options, key, value, 0);
        if (!startEncoder(video, "VP9", &options, error)) return false;
        yuv = av_frame_alloc();
        if (!yuv) return noMemory(error);
        yuv->format = video->pix_fmt;
        yuv->width = video->width;
        yuv->height = video->height;
        yuv->color_range = video->color_range;
        yuv->colorspace = video->colorspace;
        if (av_frame_get_buffer(yuv, 0) < 0) return noMemory(error);
        // Colour is kept at half the size each way: averaged over each 2 × 2, which stays closest to
        // the screen at the sharp edges of the game's flat pictures.
        toYuv = sws_getContext(video->width, video->height, AV_PIX_FMT_RGBA, video->width, video->height,
                               video->pix_fmt, SWS_AREA | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr,
                               nullptr);
        if (!toYuv)
        {
            *error = "no RGBA to YUV conversion";
            return false;
        }
        padded.assign(std::size_t(video->width) * std::size_t(video->height) * 4, 0);
        return addStream(video, &videoStream, error);
    }

    // The encoder decides its frame_size when it starts, so the sample frame can be sized only
    // after that. The format is interleaved float, the same layout as the samples handed in, so
    // they are copied without conversion.
    bool openSound(std::string* error)
    {
        sound = makeEncoder("libopus", "Opus", error);
        if (!sound) return false;
        sound->sample_rate = kSampleRate;
        sound->sample_fmt = AV_SAMPLE_FMT_FLT;
        av_channel_layout_default(&sound->ch_layout, kChannels);
        sound->bit_rate = kOpusBitRate;
        sound->time_base = {1, kSampleRate};
        if (!startEncoder(sound, "Opus", nullptr, error)) return false;
        samples = av_frame_alloc();
        if (!samples) return noMemory(error);
        samples->format = sound->sample_fmt;
        samples->sample_rate = sound->sample_rate;
        samples->nb_samples = sound->frame_size;
        av_channel_layout_copy(&samples->ch_layout, &sound->ch_layout);
        if (av_frame_get_buffer(samples, 0) < 0) return noMemory(error);
        return addStream(sound, &soundStream, error);
    }

    // The encoder FFmpeg calls `name`, for `what` ("VP9"), with its context; null with *error.
    static AVCodecContext* makeEncoder(const char* name, const char* what, std::string* error)
    {
        const AVCodec* encoder = avcodec_find_encoder_by_name(name);
        if (!encoder)
        {
            *error = std::string("FFmpeg has no ") + what + " encoder (" + name + ")";
            return nullptr;
        }
        AVCodecContext* codec = avcodec_alloc_context3(encoder);
        if (!codec) noMemory(error);
        return codec;
    }

    // Starts a set-up encoder, its output bit-exact; false with *error.
    bool startEncoder(AVCodecContext* codec, const char* what, AVDictionary** options, std::string* error)
    {
        codec->flags |= AV_CODEC_FLAG_BITEXACT;
        // Such a container keeps the codec's setup data in its own header, so the encoder must be
        // told before it opens to provide it there.
        if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        const int r = avcodec_open2(codec, codec->codec, options);
        // Opening leaves in the dictionary the options the encoder did not recognise; they are
        // freed here on success and failure alike.
        if (options) av_dict_free(options);
        if (r >= 0) return true;
        *error = std::string("the ") + what + " encoder did not start (" + ffmpegError(r) + ")";
        return false;
    }

    bool addStream(AVCodecContext* codec, AVStream** stream, std::string* error)
    {
        *stream = avformat_new_stream(format, nullptr);
        if (!*stream) return noMemory(error);
        (*stream)->time_base = codec->time_base;
        if (const int r = avcodec_parameters_from_context((*stream)->codecpar, codec); r < 0)
        {
            *error = "the stream could not be described (" + ffmpegError(r) + ")";
            return false;
        }
        return true;
    }

    static bool noMemory(std::string* error)
    {
        *error = "out of memory";
        return false;
    }

    // Hands `frame` (null: the end) to the encoder and writes every packet it gives back.
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame)
    {
        // After the null frame the encoder accepts no more input, so it is sent once, from
        // finish().
        if (const int r = avcodec_send_frame(codec, frame); r < 0) return fail("encoding failed", r);
        while (true)
        {
            const int r = avcodec_receive_packet(codec, packet);
            // EAGAIN means that the encoder needs another frame before it gives more; EOF means
            // that it is drained after the null frame. Both are the normal end of this loop.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return fail("encoding failed", r);
            // From the encoder's time base to the stream's: WebM counts milliseconds, so picture 2
            // at 1/30 s becomes 67.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer orders the packets of both streams by time. It takes over the packet's
            // data and leaves the packet blank, so the same one serves the next round.
            if (const int w = av_interleaved_write_frame(format, packet); w < 0)
                return fail("cannot write " + path, w);
        }
    }

    // Sends one frame from the front of the gathered sound. `count` is in samples per channel, at
    // most frame_size; a smaller count is for the end of the recording. With 100 samples left and
    // a frame_size of 960, 200 values are copied and the other 1720 are zeroed.
    bool sendSamples(int count)
    {
        if (av_frame_make_writable(samples) < 0) return fail("out of memory");
        const std::size_t values = std::size_t(sound->frame_size) * kChannels;
        auto* to = reinterpret_cast<float*>(samples->data[0]);
        std::copy_n(waiting.begin(), std::min<std::size_t>(values, std::size_t(count) * kChannels), to);
        std::fill(to + std::size_t(count) * kChannels, to + values,
                  0.0f); // the last frame padded with silence
        samples->pts = soundPts;
        // Advances by a whole frame even when part of it is padding.
        soundPts += sound->frame_size;
        waiting.erase(waiting.begin(),
                      waiting.begin() + std::ptrdiff_t(std::min<std::size_t>(values, waiting.size())));
        return encode(sound, soundStream, samples);
    }
};

VideoFile::VideoFile() : impl_(std::make_unique<Impl>()) {}

VideoFile::~VideoFile() = default;

// Opens both encoders before touching the disk, so a missing encoder leaves no file behind. The
// header needs both streams in place, and the worker starts last because it uses all that was set
// up. On an early return the destructor releases whatever exists so far.
std::unique_ptr<VideoFile> VideoFile::create(const std::string& path, int width, int height,
                                             std::string* error)
{
    std::string ignored;
    if (!error) error = &ignored;
    if (width <= 0 || height <= 0)
    {
        *error = "the pictures have no size";
        return nullptr;
    }
    quietFfmpeg();
    std::unique_ptr<VideoFile> file(new VideoFile());
    Impl& f = *file->impl_;
    f.path = path;
    f.pictureW = width;
    f.pictureH = height;
    if (const int r = avformat_alloc_output_context2(&f.format, nullptr, "webm", nullptr); r < 0 || !f.format)
    {
        *error = "FFmpeg cannot write WebM (" + ffmpegError(r) + ")";
        return nullptr;
    }
    f.format->flags |= AVFMT_FLAG_BITEXACT;
    f.packet = av_packet_alloc();
    if (!f.packet || !f.openVideo(error) || !f.openSound(error)) return nullptr;
    const std::string part = path + ".part";
    if (const int r = avio_open(&f.format->pb, part.c_str(), AVIO_FLAG_WRITE); r < 0)
    {
        *error = "cannot write " + part + " (" + ffmpegError(r) + ")";
        return nullptr;
    }
    // Set only once the file is open; from here on the destructor removes it unless finish() has
    // run.
    f.partPath = part;
    if (const int r = avformat_write_header(f.format, nullptr); r < 0)
    {
        *error = "cannot write " + part + " (" + ffmpegError(r) + ")";
        return nullptr;
    }
    // The reference stays valid when the returned pointer is moved, as Impl sits on the heap; the
    // destructor joins the thread before Impl goes.
    f.worker = std::thread([&f] { f.work(); });
    return file;
}

// True means that the picture was queued, not that it was encoded. A picture of the wrong size
// counts as a failure of the whole video, so what follows is refused too.
bool VideoFile::addPicture(const engine::ImageRGBA& picture)
{
    Impl& f = *impl_;
    if (f.broken || f.finished) return false;
    if (picture.width != f.pictureW || picture.height != f.pictureH ||
        picture.pixels.size() != std::size_t(f.pictureW) * std::size_t(f.pictureH) * 4)
        return f.fail("a picture of " + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
                      " in a video of " + std::to_string(f.pictureW) + "x" + std::to_string(f.pictureH));
    // The job gets its own copy, so the caller may reuse the picture at once.
    f.hand({picture, {}}, true);
    return true;
}

bool VideoFile::addSound(std::span<const float> samples)
{
    Impl& f = *impl_;
    if (f.broken || f.finished) return false;
    if (!samples.empty()) f.hand({{}, std::vector<float>(samples.begin(), samples.end())}, false);
    return true;
}

// Each step runs only while nothing has failed: the leftover sound, the end of both encoders, the
// trailer, the close, then the rename. A second call repeats the first one's result without doing
// any work.
bool VideoFile::finish(std::string* error)
{
    Impl& f = *impl_;
    if (f.finished) return f.failure.empty();
    // With the worker joined, this thread alone uses the encoders and may read the failure without
    // the lock.
    f.stopWorker();
    if (f.failure.empty())
    {
        // encodeSound() has sent every whole frame, so less than one is left; dividing by the
        // channels turns values into samples per channel.
        if (!f.waiting.empty()) f.sendSamples(static_cast<int>(f.waiting.size() / kChannels));
        if (f.failure.empty()) f.encode(f.video, f.videoStream, nullptr);
        if (f.failure.empty()) f.encode(f.sound, f.soundStream, nullptr);
        if (f.failure.empty())
            if (const int r = av_write_trailer(f.format); r < 0) f.fail("cannot write " + f.path, r);
    }
    // Closed even after a failure, and before the rename. Closing writes out buffered bytes, so a
    // full disk may show up only here.
    if (const int r = avio_closep(&f.format->pb); r < 0) f.fail("cannot write " + f.path, r);
    // Both names are in the same folder, so the rename swaps the complete file in at once and
    // replaces an older video of that name.
    if (f.failure.empty() && std::rename(f.partPath.c_str(), f.path.c_str()) != 0)
        f.fail("cannot put the video at " + f.path + " (" + std::strerror(errno) + ")");
    if (!f.failure.empty())
    {
        std::remove(f.partPath.c_str());
        if (error) *error = f.failure;
        f.finished = true;
        return false;
    }
    f.finished = true;
    return true;
}

bool VideoFile::failed() const
{
    return impl_->broken;
}

// Counted when a picture is queued, so it may run ahead of what is encoded.
long VideoFile::pictures() const
{
    const std::lock_guard<std::mutex> held(impl_->lock);
    return impl_->picturesTaken;
}

int VideoFile::width() const
{
    return impl_->video->width;
}

int VideoFile::height() const
{
    return impl_->video->height;
}

} // namespace record
