#pragma once
// Placeholder sounds: a short tone per effect (pitch, length and colour from the name) and a little
// looping tune for the music, encoded to MP3 by the lame encoder, several at a time.
#include <string>
#include <vector>

namespace assetpack
{

struct SoundJob
{
    std::string name; // file name in the pack
    bool music = false;
};

// Makes every sound in outDir. encoder is the lame program (looked up on PATH when it has no slash).
bool makeSounds(const std::vector<SoundJob>& jobs, const std::string& outDir, const std::string& encoder,
                int parallel, std::string* error);

} // namespace assetpack
