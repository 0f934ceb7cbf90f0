#pragma once
// FFmpeg's words for one of its error codes, and its own log kept quiet.
#include <string>

extern "C"
{
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace record
{

inline std::string ffmpegError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// FFmpeg would print its own notes (a decoder's remarks on an MP3's padding) on standard error; what
// matters is reported in our own words, with the file it is about.
inline void quietFfmpeg()
{
    av_log_set_level(AV_LOG_FATAL);
}

} // namespace record
