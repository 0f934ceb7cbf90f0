/*
 * Turns each job's name into a waveform, writes it as a temporary WAV and starts an encoder
 * process that makes the MP3. The notes depend only on the hash of the name and the music flag, so
 * a job gives the same samples on each run. Up to a given number of encoders run side by side, and
 * a map from process id to WAV lets each temporary file be deleted once its encoder ends.
 */
#include "Sounds.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>

// POSIX leaves this declaration to the program. It hands the parent's environment on to the
// encoder.
extern char** environ;

namespace assetpack
{
namespace
{

// Used for both the synthesis and the WAV header, which must agree or the pitch would shift.
constexpr int kRate = 44100;

// 32-bit FNV-1a, relying on unsigned wrap-around. Reading bytes as unsigned char keeps the result
// independent of whether char is signed.
std::uint32_t nameHash(const std::string& text)
{
    std::uint32_t h = 2166136261u;
    for (const unsigned char c : text)
        h = (h ^ c) * 16777619u;
    return h;
}

// One note with a soft attack and an exponential fall, plus its octave for a brighter colour.
void addNote(std::vector<float>& samples, double start, double length, double frequency, double gain,
             double bright)
{
    // Adds to what the buffer already holds and lengthens it with silence when needed, so
    // overlapping notes mix.
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(length * kRate);
    if (samples.size() < first + count) samples.resize(first + count, 0.f);
    for (std::size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        // The 8 ms rise and the 20 ms fade avoid clicks at the ends. The exponential alone would
        // still leave about 5% at the end.
        const double attack = std::min(1.0, t / 0.008);
        const double release = std::min(1.0, (length - t) / 0.02);
        const double envelope = attack * release * std::exp(-3.0 * t / length);
        const double phase = 2 * M_PI * frequency * t;
        samples[first + i] +=
            static_cast<float>(gain * envelope * (std::sin(phase) + bright * std::sin(2 * phase)));
    }
}

std::vector<float> synthesize(const SoundJob& job)
{
    std::vector<float> samples;
    const std::uint32_t h = nameHash(job.name);
    if (job.music)
    {
        // A gentle pentatonic tune of two bars, made to loop.
        static const int scale[] = {0, 2, 4, 7, 9, 12, 14, 16};
        const double beat = 0.25;
        for (int i = 0; i < 16; ++i)
        {
            // Three bits of the hash pick one of eight steps, and the window moves one bit per
            // beat. Step 12 doubles 261.63 to 523.26 Hz.
            const int step = scale[(h >> (i % 24)) % 8];
            addNote(samples, i * beat, beat * 1.8, 261.63 * std::pow(2.0, step / 12.0), 0.22, 0.2);
            if (i % 4 == 0)
                addNote(samples, i * beat, beat * 3.5, 130.81 * std::pow(2.0, scale[(h >> i) % 4] / 12.0),
                        0.18, 0.1);
        }
        // The last note rings until 4.2 s. Cutting to 16 beats, 176400 samples or 4 s, keeps the
        // loop in time.
        samples.resize(static_cast<std::size_t>(16 * beat * kRate));
        return samples;
    }
    // A distinct short chirp: base pitch from the name, two or three notes going up or down.
    const int semitone = static_cast<int>(h % 30);
    const double length = 0.12 + static_cast<double>((h >> 8) % 28) / 100.0; // 0.12 - 0.39 s a note
    // Gives one to three notes, each starting at 60% of the previous one's length, so they
    // overlap. With semitone 12 and a rising line, three notes are 392, about 494 and about 622
    // Hz.
    const int notes = 1 + static_cast<int>((h >> 16) % 3);
    const bool rising = ((h >> 20) & 1) != 0;
    for (int i = 0; i < notes; ++i)
    {
        const int step = rising ? i * 4 : -i * 3;
        addNote(samples, i * length * 0.6, length, 392.0 * std::pow(2.0, (semitone - 12 + step) / 12.0), 0.45,
                static_cast<double>((h >> 24) % 5) / 10.0);
    }
    return samples;
}

bool writeWav(const std::string& path, const std::vector<float>& samples)
{
    std::ofstream out(path, std::ios::binary);
    const auto put32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of header minus 8 gives 36.
    put32(36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    out.write("data", 4);
    put32(bytes);
    for (const float s : samples)
    {
        // Mixed notes can exceed 1, so they are clamped before the cast, which would otherwise
        // overflow. A sample of 1.3 becomes 32000.
        const auto v = static_cast<std::int16_t>(std::lround(std::max(-1.f, std::min(1.f, s)) * 32000.f));
        out.write(reinterpret_cast<const char*>(&v), 2);
    }
    return static_cast<bool>(out);
}

} // namespace

// parallel must be at least 1, since with 0 the wait loop below would never end. When several
// encoders fail, error keeps the last failure reported.
bool makeSounds(const std::vector<SoundJob>& jobs, const std::string& outDir, const std::string& encoder,
                int parallel, std::string* error)
{
    std::map<pid_t, std::pair<std::string, std::string>> running; // pid -> (wav, name)
    bool ok = true;
    const auto reap = [&]()
    {
        int status = 0;
        // Waits for whichever child ends first. A process id that isn't in the map is ignored.
        const pid_t pid = waitpid(-1, &status, 0);
        const auto it = running.find(pid);
        if (it == running.end()) return;
        // The WAV goes whether or not the encoder succeeded.
        std::remove(it->second.first.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        {
            ok = false;
            if (error) *error = "the encoder failed on " + it->second.second;
        }
        running.erase(it);
    };
    for (const auto& job : jobs)
    {
        while (static_cast<int>(running.size()) >= parallel)
            reap();
        const std::string wav = outDir + "/.tone-" + std::to_string(running.size()) + "-" +
                                std::to_string(nameHash(job.name)) + ".wav";
        const std::string mp3 = outDir + "/" + job.name;
        if (!writeWav(wav, synthesize(job)))
        {
            if (error) *error = "cannot write " + wav;
            return false;
        }
        // A fixed argument list and no shell: file names with spaces stay single arguments.
        std::vector<std::string> args = {encoder, "--quiet", "--noreplaygain", "-m", "m", "-b", "64",
                                         wav,     mp3};
        // argv only points into args, so args must stay unchanged until the spawn call returns.
        // The closing null marks the end of the list.
        std::vector<char*> argv;
        for (auto& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int rc = encoder.find('/') == std::string::npos
                           ? posix_spawnp(&pid, encoder.c_str(), nullptr, nullptr, argv.data(), environ)
                           : posix_spawn(&pid, encoder.c_str(), nullptr, nullptr, argv.data(), environ);
        // The spawn calls return an error number directly, with 0 for success. On failure the
        // encoders already started are waited for, so their WAVs are removed too.
        if (rc != 0)
        {
            std::remove(wav.c_str());
            if (error) *error = "cannot run the MP3 encoder '" + encoder + "' (install the lame package)";
            while (!running.empty())
                reap();
            return false;
        }
        running[pid] = {wav, job.name};
    }
    while (!running.empty())
        reap();
    return ok;
}

} // namespace assetpack
