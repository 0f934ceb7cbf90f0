// Generates the placeholder asset pack from the manifest: every picture, sound, font, particle effect
// and skeleton the game names, so every scene shows, sounds and animates until the artists' pack
// replaces the files by name.
#include "Effects.h"
#include "Files.h"
#include "Manifest.h"
#include "Pictures.h"
#include "Preview.h"
#include "Sounds.h"
#include "Text.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

namespace
{

struct Options
{
    // An empty string means not given: parse turns a run down while one of the first four is
    // empty, and main writes no preview when preview is empty.
    std::string manifest, out, font, fontLicence, encoder = "lame", preview;
    // Zero or less lets main choose the count from the processor.
    int jobs = 0;
    bool labels = false; // the developers' variant: only the pictures, with their file names on them
};

// Reads the arguments as key and value pairs, two per turn. A key given twice keeps its last
// value, and an unknown key ends the parse with false, which main answers with the usage text.
bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; i += 2)
    {
        const std::string key = argv[i];
        if (key == "--labels")
        {
            o.labels = true;
            // This key has no value, so the step back cancels half of the loop's step of two: at i
            // = 3 it becomes 2, then 4, the next key.
            --i;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string value = argv[i + 1];
        if (key == "--manifest")
            o.manifest = value;
        else if (key == "--out")
            o.out = value;
        else if (key == "--font")
            o.font = value;
        else if (key == "--font-licence")
            o.fontLicence = value;
        else if (key == "--encoder")
            o.encoder = value;
        else if (key == "--preview")
            o.preview = value;
        else if (key == "--jobs")
            o.jobs = std::stoi(value);
        else
            return false;
    }
    // The four paths without a default are required even with --labels, although that variant
    // copies no licence.
    return !o.manifest.empty() && !o.out.empty() && !o.font.empty() && !o.fontLicence.empty();
}

// Returns the exit code, so main can report and leave in one statement.
int fail(const std::string& message)
{
    std::cerr << "assetpack: " << message << "\n";
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace assetpack;
    Options options;
    if (!parse(argc, argv, options))
        return fail("usage: mediplume_assetpack --manifest FILE --out DIR --font FILE --font-licence FILE "
                    "[--encoder lame] [--jobs N] [--preview FILE] [--labels]\n"
                    "  --labels  write only the pictures that have room for a name, with their file name on "
                    "them\n            (a folder for mediplume --assets, over the default pack)");
    // Shared by the steps below: a helper that fails leaves its message here for fail to print.
    std::string error;
    const auto manifest = readManifest(options.manifest, &error);
    if (!manifest) return fail(error);
    std::error_code ec;
    // The error_code form reports a failure instead of throwing, and a folder that already exists
    // is no error.
    std::filesystem::create_directories(options.out, ec);
    if (ec) return fail("cannot make " + options.out + ": " + ec.message());
    auto text = TextPainter::open(options.font, &error);
    if (!text) return fail(error);

    // Sounds are only collected in the loop and made together afterwards, so that makeSounds can
    // share them out over the jobs. A labelled run leaves the list empty.
    std::vector<SoundJob> sounds;
    int pictures = 0;
    for (const auto& asset : manifest->assets)
    {
        const std::string path = options.out + "/" + asset.name;
        bool ok = true;
        // Kinds that match neither labelled branch, such as sounds and fonts, are passed over in
        // silence, while in the default run an entry that matches no branch is an error.
        if (options.labels)
        {
            // The labelled variant holds only what differs from the default pack.
            if (asset.kind == "skeleton")
                ok = writeSkeleton(asset, *manifest, options.out, *text, true, &error);
            else if (asset.isPicture() && asset.kind != "page")
            {
                const Drawn drawn = drawPicture(asset, *text, true);
                // A picture that got no label must leave no file here, or it would hide the
                // default one. The result in ec is ignored because usually there is nothing to
                // remove.
                if (drawn.labelled)
                {
                    ok = writePng(path, drawn.canvas, &error);
                    ++pictures;
                }
                else
                    std::filesystem::remove(path, ec); // left from an earlier run: the default shows
            }
        }
        else if (asset.kind == "sound" || asset.kind == "music")
            sounds.push_back({asset.name, asset.kind == "music"});
        else if (asset.kind == "font")
            ok = copyFile(options.font, path, "", &error);
        else if (asset.kind == "licence")
            ok = copyFile(options.fontLicence, path,
                          "The fonts BD_Cartoon_Shout.ttf and BD_Cartoon_Shout_0.ttf of this placeholder "
                          "pack are a copy of " +
                              std::filesystem::path(options.font).filename().string() +
                              ", under the licence below.\n\n",
                          &error);
        else if (asset.kind == "particle")
            ok = writeParticles(asset, options.out, &error);
        else if (asset.kind == "skeleton")
            ok = writeSkeleton(asset, *manifest, options.out, *text, false, &error);
        else if (asset.kind == "atlas" || asset.kind == "page")
            continue; // written with their skeleton
        else if (asset.isPicture())
        {
            // Atlases and pages are caught by the branch before this one, so a page is neither
            // drawn here nor counted as a picture.
            ok = writePng(path, drawPicture(asset, *text, false).canvas, &error);
            ++pictures;
        }
        else
            return fail(asset.name + ": a picture needs a size (line " + std::to_string(asset.line) + ")");
        // One check serves all the branches: ok starts true, and the first writer to return false
        // ends the run. Files written before that stay in the folder.
        if (!ok) return fail(error);
    }
    // hardware_concurrency may return 0 when the count is unknown, so the floor of 2 also covers
    // that case: 0 or 1 gives 2 jobs, 8 gives 8. An explicit --jobs 1 is kept as it is.
    const int jobs =
        options.jobs > 0 ? options.jobs : static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    if (!makeSounds(sounds, options.out, options.encoder, jobs, &error)) return fail(error);
    // The preview comes last because it is given the output folder, which must be filled by then.
    if (!options.preview.empty() && !writePreview(options.out, options.preview, &error)) return fail(error);
    std::cout << "assetpack: " << manifest->assets.size() << " files (" << pictures << " pictures, "
              << sounds.size() << " sounds) in " << options.out << "\n";
    return 0;
}
