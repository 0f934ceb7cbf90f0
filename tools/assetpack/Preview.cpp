/*
 * Paints a fixed list of pack pictures onto one 1024x768 canvas and saves the result as a PNG.
 * Each entry is loaded with libpng, placed by its anchor and blended in list order, so a later
 * picture covers an earlier one. The first picture that can't be read ends the run before the
 * output is written.
 */
#include "Preview.h"

#include "Canvas.h"
#include "Files.h"

#include <png.h>

#include <cmath>
#include <vector>

namespace assetpack
{
namespace
{

// Holds w * h pixels of four bytes (red, green, blue, alpha) with no row padding, top row first as
// libpng delivers them.
struct Picture
{
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
};

// The header read gives the size, and the format must be set before PNG_IMAGE_SIZE, which depends
// on it. Stride 0 means tightly packed rows. On false, out may already hold a size and a buffer,
// so its content must not be used.
bool load(const std::string& path, Picture& out)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    out.w = static_cast<int>(image.width);
    out.h = static_cast<int>(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

// x and y say where the anchor lands on the canvas. Anchors are fractions of the picture from its
// left and bottom edges, so the defaults centre it.
struct Place
{
    const char* name;
    double x, y, scale = 1, anchorX = 0.5, anchorY = 0.5;
};

} // namespace

bool writePreview(const std::string& packDir, const std::string& outPath, std::string* error)
{
    // The eye surgery with patient 3 (layout B, her hair moved as the scene moves it), its panel and tools.
    const std::vector<Place> scene = {{"Eye_SurgeryBG.png", 512, 384},
                                      {"C3_hair_1.png", 539, 441},
                                      {"C3_body.png", 488, 110},
                                      {"Char_L_white_part.png", 351, 465},
                                      {"Char_R_white_part.png", 576, 467},
                                      {"C3_eye_ball.png", 350, 464},
                                      {"C3_eye_ball.png", 569, 464},
                                      {"Char_left_ear.png", 252, 430},
                                      {"Char_face.png", 497, 465},
                                      {"Char_right_ear.png", 766, 425},
                                      {"C3_eye_ani_1.png", 468, 475},
                                      {"C3_nose.png", 437, 368},
                                      {"C3_lips_normal.png", 449, 289},
                                      {"C3_eyebrow_normal.png", 472, 559},
                                      {"C3_hair_2.png", 541, 444},
                                      {"Es_LeftDurt.png", 347, 402},
                                      {"Es_RightDurt.png", 577, 396},
                                      {"ES_Injury1.png", 584, 405},
                                      {"ES_Injury2.png", 320, 356},
                                      {"ES_Water_Left.png", 359, 412},
                                      {"ES_Water_Right.png", 572, 412},
                                      {"Eye_penal.png", 514, 74},
                                      {"Eye_Panal_Tool_1.png", 200, 136},
                                      {"Eye_Panal_Tool_2.png", 412, 86},
                                      {"Eye_Panal_Tool_3.png", 673, 83},
                                      {"Eye_Panal_Tool_4.png", 882, 153},
                                      {"ES_Use_booger.png", 760, 330, 1, 0.8, 0.2},
                                      {"Hand_Indication.png", 230, 300, 1, 0.3, 1},
                                      {"Setting.png", 969, 698}};
    Canvas sheet(1024, 768);
    for (const auto& p : scene)
    {
        Picture pic;
        if (!load(packDir + "/" + p.name, pic))
        {
            if (error) *error = std::string("cannot read ") + p.name + " in " + packDir;
            return false;
        }
        // A 100x40 picture at (230, 300) with anchor (0.3, 1) gets left 200 and bottom 260, so its
        // top edge lies at 300.
        const double left = p.x - p.anchorX * pic.w * p.scale;
        const double bottom = p.y - p.anchorY * pic.h * p.scale;
        for (int y = 0; y < static_cast<int>(pic.h * p.scale); ++y)
            for (int x = 0; x < static_cast<int>(pic.w * p.scale); ++x)
            {
                const int sx = static_cast<int>(x / p.scale);
                // Canvas rows count upwards and PNG rows downwards: at height 40, y = 0 reads row
                // 39.
                const int sy = pic.h - 1 - static_cast<int>(y / p.scale);
                const std::uint8_t* s = &pic.rgba[(static_cast<std::size_t>(sy) * pic.w + sx) * 4];
                // The corner is rounded once and whole steps are added, so neighbouring pixels
                // leave no gaps. The picture's alpha goes in as the blend strength, not in the
                // colour.
                sheet.blend(static_cast<int>(std::lround(left)) + x,
                            static_cast<int>(std::lround(bottom)) + y,
                            {s[0] / 255.f, s[1] / 255.f, s[2] / 255.f, 1}, s[3] / 255.f);
            }
    }
    return writePng(outPath, sheet, error);
}

} // namespace assetpack
