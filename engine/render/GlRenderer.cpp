/*
 * Draws textured triangles through OpenGL ES 2, gathering them into one batch for as long as
 * texture and blend stay the same. A frame opens with beginFrame() or beginOffscreenFrame(), both
 * of which set up GL in startFrame(); draw calls go through append(), and flush() sends the batch
 * when something it depends on is about to change. Clips are kept as levels in the stencil buffer,
 * in step with clipDepth_. When there is no usable context or target the frame is discarded: the
 * calls still keep the clip nesting, but nothing reaches GL. Creation, drawing and destruction
 * need the renderer's context to be current.
 */
#include "engine/render/GlRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>

#include "engine/core/Log.h"
#include "engine/render/GlFramebuffer.h"

namespace engine
{
namespace
{

// Both programs are linked with these same slots, so the vertex layout set once in startFrame()
// holds when submit() switches programs.
constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kUvAttribute = 1;
constexpr GLuint kColourAttribute = 2;

// Vertex colours arrive straight; premultiplying them here matches the premultiplied textures.
constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_uv;
attribute vec4 a_colour;
uniform vec4 u_projection;
varying vec2 v_uv;
varying vec4 v_colour;
void main()
{
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_uv = a_uv;
    v_colour = vec4(a_colour.rgb * a_colour.a, a_colour.a);
}
)";

// Both factors are premultiplied, so the product is too: a texel (0.5, 0, 0, 0.5) under white at
// half opacity (0.5, 0.5, 0.5, 0.5) gives (0.25, 0, 0, 0.25).
constexpr const char* kDrawShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_uv;
varying vec4 v_colour;
void main()
{
    gl_FragColor = texture2D(u_texture, v_uv) * v_colour;
}
)";

// Stencil geometry with an alpha threshold: pixels not above it stay out of the stencil.
constexpr const char* kStencilShader = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform float u_threshold;
varying vec2 v_uv;
varying vec4 v_colour;
void main()
{
    vec4 colour = texture2D(u_texture, v_uv) * v_colour;
    if (colour.a <= u_threshold)
        discard;
    gl_FragColor = colour;
}
)";

// Two triangles sharing the diagonal from corner 0 to corner 2, so the four corners must be given
// in order around the quad.
constexpr std::uint16_t kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

// Returns 0 on failure. `error` is written without a check, so callers must pass a string.
GLuint compile(GLenum kind, const char* source, std::string* error)
{
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char log[512] = {};
        glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        *error = std::string("shader does not compile: ") + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint link(const char* fragmentSource, std::string* error)
{
    GLuint vertex = compile(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vertex) return 0;
    GLuint fragment = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fragment)
    {
        glDeleteShader(vertex);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Attribute slots take effect at link time, so they have to be bound before glLinkProgram.
    glBindAttribLocation(program, kPositionAttribute, "a_position");
    glBindAttribLocation(program, kUvAttribute, "a_uv");
    glBindAttribLocation(program, kColourAttribute, "a_colour");
    glLinkProgram(program);
    // The shaders stay alive while attached to the program and go when it is deleted, so no names
    // need to be kept for them.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        char log[512] = {};
        glGetProgramInfoLog(program, sizeof log - 1, nullptr, log);
        *error = std::string("shader program does not link: ") + log;
        glDeleteProgram(program);
        return 0;
    }
    // glUniform writes to the program in use. The sampler reads unit 0, the one startFrame() makes
    // active.
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "u_texture"), 0);
    return program;
}

} // namespace

std::unique_ptr<GlRenderer> GlRenderer::create(std::string* error)
{
    std::unique_ptr<GlRenderer> renderer(new GlRenderer());
    std::string reason;
    if (!renderer->init(&reason))
    {
        if (error) *error = reason;
        return nullptr;
    }
    return renderer;
}

// Runs for a new renderer and again after a lost context. ready_ is set last, so after a failure
// frames are discarded.
bool GlRenderer::init(std::string* error)
{
    // GL returns no version string when no context is current.
    if (!glGetString(GL_VERSION))
    {
        *error = "no current OpenGL ES context";
        return false;
    }
    drawProgram_ = link(kDrawShader, error);
    if (!drawProgram_) return false;
    stencilProgram_ = link(kStencilShader, error);
    if (!stencilProgram_) return false;
    drawProjection_ = glGetUniformLocation(drawProgram_, "u_projection");
    stencilProjection_ = glGetUniformLocation(stencilProgram_, "u_projection");
    stencilThreshold_ = glGetUniformLocation(stencilProgram_, "u_threshold");

    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    // Multiplying by white leaves the vertex colour as it is, so this texture serves untextured
    // shapes and stands in for ids that are not held.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    // The default minifying filter expects mipmaps, and without them the texture would count as
    // incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);

    // Whatever framebuffer is bound now is taken as the screen, as a host's own target need not be
    // number 0. It must therefore be bound when create() or contextLost() is called.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screenFramebuffer_);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    if (stencilBits == 0) warnOnce("the screen has no stencil buffer: clipped nodes draw unclipped there");
    // Room for 1024 quads: 4 vertices and 6 indices each.
    vertices_.reserve(4096);
    indices_.reserve(6144);
    ready_ = true;
    return true;
}

// Call it with the new context current. Since textures_ is emptied, an id handed out earlier draws
// white unless the new context gives out the same number again.
bool GlRenderer::contextLost(std::string* error)
{
    // The old names mean nothing in the new context (or, worse, someone else's objects): drop
    // them all without deleting any.
    if (offscreen_) offscreen_->abandon();
    offscreen_.reset();
    textures_.clear();
    pictures_.forgetAll();
    ++generation_;
    drawProgram_ = stencilProgram_ = 0;
    vertexBuffer_ = indexBuffer_ = whiteTexture_ = 0;
    vertices_.clear();
    indices_.clear();
    batchTexture_ = kWhiteTexture;
    ready_ = false;
    std::string reason;
    if (init(&reason)) return true;
    warnOnce("the renderer cannot run in its new context: " + reason);
    if (error) *error = reason;
    return false;
}

// Deletes GL objects, so the context must still be current. A renderer that is not ready makes no
// GL calls here.
GlRenderer::~GlRenderer()
{
    if (!ready_) return;
    offscreen_.reset();
    for (const auto& [id, held] : textures_)
    {
        GLuint name = id;
        glDeleteTextures(1, &name);
    }
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (drawProgram_) glDeleteProgram(drawProgram_);
    if (stencilProgram_) glDeleteProgram(stencilProgram_);
}

// Runs before a frame's first draw, while the batch is empty, so no queued triangles refer to the
// textures being deleted.
void GlRenderer::releaseGonePictures()
{
    for (TextureId id : pictures_.beginFrame())
        releaseTexture(id);
}

// A renderer that is not ready still starts the frame, so that sizes, counters and clip nesting
// are reset for the calls that follow.
void GlRenderer::beginFrame(int frameW, int frameH, float designW, float designH)
{
    discarding_ = !ready_;
    if (ready_)
    {
        releaseGonePictures();
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFramebuffer_));
    }
    startFrame(frameW, frameH, designW, designH);
}

// Returns false when the frame will be discarded; the caller may still draw and end it as usual.
bool GlRenderer::beginOffscreenFrame(int frameW, int frameH, float designW, float designH)
{
    if (!ready_)
    {
        discarding_ = true;
        startFrame(frameW, frameH, designW, designH);
        return false;
    }
    releaseGonePictures();
    // The target is kept between frames and remade only when the size changes. A failed create()
    // leaves it at 0x0, so the next request for a real size tries again.
    if (!offscreen_ || offscreen_->width() != frameW || offscreen_->height() != frameH)
    {
        if (!offscreen_) offscreen_ = std::make_unique<GlFramebuffer>();
        std::string error;
        if (!offscreen_->create(frameW, frameH, &error))
        {
            warnOnce("offscreen picture could not be made: " + error);
            discarding_ = true;
            startFrame(frameW, frameH, designW, designH);
            return false;
        }
    }
    discarding_ = false;
    offscreen_->bind();
    startFrame(frameW, frameH, designW, designH);
    return true;
}

void GlRenderer::startFrame(int frameW, int frameH, float designW, float designH)
{
    frameW_ = std::max(frameW, 0);
    frameH_ = std::max(frameH, 0);
    // A design size that is not positive falls back to the frame's pixels, and at least 1, because
    // the projection divides by it.
    designW_ = designW > 0 ? designW : float(std::max(frameW_, 1));
    designH_ = designH > 0 ? designH : float(std::max(frameH_, 1));
    vertices_.clear();
    indices_.clear();
    clipDepth_ = 0;
    inStencil_ = false;
    drawCalls_ = 0;
    quads_ = 0;
    if (discarding_) return;

    // Every state the drawing relies on is set here, so a host may touch GL between frames.
    glViewport(0, 0, frameW_, frameH_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    // glClear obeys the scissor box and the colour mask, so both are reset before the clear below.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DITHER);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    // Only marks the stencil as stale; the first beginStencil() of the frame clears it.
    stencilCleared_ = false;

    // Scale in the first pair, offset in the second: with a design width of 800, x = 0 maps to -1,
    // 400 to 0 and 800 to 1. Design y grows upwards, as in GL.
    const float projection[4] = {2.0f / designW_, 2.0f / designH_, -1.0f, -1.0f};
    glUseProgram(stencilProgram_);
    glUniform4fv(stencilProjection_, 1, projection);
    glUseProgram(drawProgram_);
    glUniform4fv(drawProjection_, 1, projection);

    glActiveTexture(GL_TEXTURE0);
    // The attribute pointers below refer to the array buffer bound at that moment, so this comes
    // first. submit() later refills these same bindings.
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(kPositionAttribute);
    glEnableVertexAttribArray(kUvAttribute);
    glEnableVertexAttribArray(kColourAttribute);
    glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(kUvAttribute, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    // Normalised, so a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(kColourAttribute, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
}

void GlRenderer::endFrame()
{
    flush();
    // Closes clips the caller left open. Each round takes one level off, and a stencil still being
    // drawn is first turned into a level by endClip().
    while (clipDepth_ > 0 || inStencil_)
        endClip();
    if (!discarding_) glDisable(GL_STENCIL_TEST);
    lastDrawCalls_ = drawCalls_;
    lastQuads_ = quads_;
    noteFrameDrawn({lastDrawCalls_, lastQuads_});
}

// The callback decodes and uploads the picture. One that cannot be decoded gets the white
// texture's id.
TextureId GlRenderer::textureOf(const Texture& picture)
{
    return pictures_.textureOf(picture,
                               [this](const Texture& p)
                               {
                                   auto image = p.decode();
                                   return image ? createTexture(std::move(*image), p.name()) : kWhiteTexture;
                               });
}

// Returns the GL name itself as the id, or kWhiteTexture when nothing is uploaded. The pixel count
// is checked first, because the loop and the upload below rely on exactly four bytes per pixel.
TextureId GlRenderer::createTexture(ImageRGBA image, std::string_view name)
{
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != std::size_t(image.width) * std::size_t(image.height) * 4)
    {
        warnOnce("texture of " + std::to_string(image.width) + "x" + std::to_string(image.height) + " with " +
                 std::to_string(image.pixels.size()) + " bytes is malformed; drawn blank");
        return kWhiteTexture;
    }
    if (!ready_) return kWhiteTexture;
    if (image.width > maxTextureSize_ || image.height > maxTextureSize_)
    {
        warnOnce("texture of " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                 " is larger than the GPU's " + std::to_string(maxTextureSize_) + "; drawn blank");
        return kWhiteTexture;
    }
    flush(); // the batch may still name the texture unit's binding
    // Premultiplied in place: the image is ours, so no second copy is made for the upload.
    std::vector<std::uint8_t>& pixels = image.pixels;
    // Rounds to the nearest value: a channel of 200 at alpha 128 becomes (25600 + 127) / 255 =
    // 100.
    for (std::size_t i = 0; i < pixels.size(); i += 4)
    {
        const unsigned a = pixels[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            pixels[i + c] = static_cast<std::uint8_t>((pixels[i + c] * a + 127) / 255);
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    textures_.emplace(texture, HeldPixels(name.empty() ? "(unnamed)" : std::string(name), pixels.size()));
    return texture;
}

void GlRenderer::keepOnlyPictures(const std::unordered_set<const Texture*>& kept)
{
    for (TextureId id : pictures_.keepOnly(kept))
        releaseTexture(id);
}

void GlRenderer::releaseTexture(TextureId id)
{
    auto it = textures_.find(id);
    if (it == textures_.end()) return;
    // Has to happen before the delete and the erase: afterwards glTextureOf() would no longer know
    // the id, and the queued triangles would come out white.
    if (batchTexture_ == id) flush();
    GLuint name = id;
    glDeleteTextures(1, &name);
    textures_.erase(it);
    pictures_.forget(id);
}

// Turns an id into a name GL can bind; ids that are not held, such as released ones, become white.
unsigned GlRenderer::glTextureOf(TextureId id) const
{
    if (id == kWhiteTexture || !textures_.contains(id)) return whiteTexture_;
    return id;
}

void GlRenderer::drawQuad(TextureId texture, Blend blend, const Vertex (&corners)[4])
{
    if (!discarding_) ++quads_;
    append(texture, blend, corners, kQuadIndices);
}

// Checked even while frames are discarded, so malformed input is reported either way.
void GlRenderer::drawTriangles(TextureId texture, Blend blend, std::span<const Vertex> vertices,
                               std::span<const std::uint16_t> indices)
{
    if (!validTriangles(vertices.size(), indices))
    {
        warnOnce("triangles with " + std::to_string(indices.size()) + " indices into " +
                 std::to_string(vertices.size()) + " vertices are malformed; not drawn");
        return;
    }
    append(texture, blend, vertices, indices);
}

// Adds to the batch, flushing it first if texture or blend differ or the vertices would go past
// the limit. Drawing order is kept, since a batch is never reordered.
void GlRenderer::append(TextureId texture, Blend blend, std::span<const Vertex> vertices,
                        std::span<const std::uint16_t> indices)
{
    if (discarding_) return;
    blend = blend.resolved();
    if (!indices_.empty() && (texture != batchTexture_ || !(blend == batchBlend_) ||
                              vertices_.size() + vertices.size() > kMaxBatchVertices))
        flush();
    if (indices_.empty())
    {
        batchTexture_ = texture;
        batchBlend_ = blend;
    }
    // Indices count from the start of the batch: after one quad the base is 4, and 0, 1, 2, 0, 2,
    // 3 become 4, 5, 6, 4, 6, 7.
    const auto base = static_cast<std::uint16_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (std::uint16_t index : indices)
        indices_.push_back(static_cast<std::uint16_t>(base + index));
}

void GlRenderer::flush()
{
    if (indices_.empty()) return;
    // The threshold matters only while stencil geometry is drawn. At 1 or more the plain program
    // runs, and transparent pixels are marked too.
    submit(glTextureOf(batchTexture_), batchBlend_, inStencil_ && alphaThreshold_ < 1);
}

// Sends the vertices and indices as one draw call and empties them. Stencil test and colour mask
// are the caller's business and are used as they stand.
void GlRenderer::submit(unsigned glTexture, Blend blend, bool alphaTest)
{
    if (alphaTest)
    {
        glUseProgram(stencilProgram_);
        glUniform1f(stencilThreshold_, alphaThreshold_);
    }
    else
    {
        glUseProgram(drawProgram_);
    }
    glBindTexture(GL_TEXTURE_2D, glTexture);
    applyBlend(blend);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * sizeof(std::uint16_t)),
                 indices_.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, GLsizei(indices_.size()), GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls_;
    vertices_.clear();
    indices_.clear();
}

void GlRenderer::applyBlend(Blend blend)
{
    switch (blend.mode)
    {
    case BlendMode::Alpha:
        // The source is already multiplied by its alpha, so its factor is one.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Additive:
        glBlendFunc(GL_ONE, GL_ONE);
        break;
    case BlendMode::Custom:
        glBlendFunc(blend.src, blend.dst);
        break;
    }
}

// One quad over the whole frame, sent at once with the stencil state already set.
void GlRenderer::fullFramePass()
{
    // Sends what is queued before its vertices are replaced by the quad below.
    flush();
    const Vertex corners[4] = {
        {0, 0, 0, 0}, {designW_, 0, 0, 0}, {designW_, designH_, 0, 0}, {0, designH_, 0, 0}};
    vertices_.assign(corners, corners + 4);
    indices_.assign(kQuadIndices, kQuadIndices + 6);
    submit(whiteTexture_, BlendMode::Alpha, false);
}

// Lets drawing through only where the stencil holds the current depth, and leaves the stencil
// unchanged. Outside clips the test is off.
void GlRenderer::applyContentStencil()
{
    if (clipDepth_ == 0)
    {
        glDisable(GL_STENCIL_TEST);
        return;
    }
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, clipDepth_, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

// Clip levels count up in the stencil: inside n nested clips a pixel holds n. A stencil marks the
// pixels of the current level it covers with n + 1; an inverted one marks every pixel of the level
// and takes back those it covers. Each pixel changes at most once per pass, so overlapping stencil
// geometry does no harm, and endClip takes level n + 1 back to n in one pass.
void GlRenderer::beginStencil(bool inverted, float alphaThreshold)
{
    // The stencil is compared with 8 bits, so 255 is the highest level; a clip begun at depth 254
    // still fits.
    if (inStencil_ || clipDepth_ >= 255)
    {
        warnOnce(inStencil_ ? "a clip inside a clip's stencil is drawn unclipped"
                            : "clips nested deeper than 255 are drawn unclipped");
        return;
    }
    // Queued content belongs under the stencil state set so far, so it goes out before that state
    // changes.
    flush();
    inStencil_ = true;
    alphaThreshold_ = alphaThreshold;
    // inStencil_ is already set, so nesting is followed in a discarded frame as well.
    if (discarding_) return;
    if (!stencilCleared_)
    {
        // Cleared on the frame's first clip only, so frames without clips skip it; depth goes along
        // as a packed depth-stencil buffer clears fastest whole.
        glStencilMask(0xFF);
        glDepthMask(GL_TRUE);
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        stencilCleared_ = true;
    }
    glEnable(GL_STENCIL_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_EQUAL, clipDepth_, 0xFF);
    // At depth 1, a covered pixel holding 1 becomes 2 and then fails the test for 1, while a pixel
    // holding 0 lies outside the outer clip and stays 0.
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    if (inverted)
    {
        // At depth 0 this pass turns each 0 into 1; the geometry drawn next then takes the pixels
        // it covers back to 0, which leaves the content visible around it.
        fullFramePass();
        glStencilFunc(GL_EQUAL, clipDepth_ + 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
    }
}

void GlRenderer::beginClippedContent()
{
    if (!inStencil_) return;
    // Must come before inStencil_ is cleared and the colour mask restored: the queued geometry
    // still has to go into the stencil, with its alpha test.
    flush();
    inStencil_ = false;
    ++clipDepth_;
    if (discarding_) return;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    applyContentStencil();
}

void GlRenderer::endClip()
{
    // A clip ended before its content began becomes a level first, so the marks it left are taken
    // back like any other.
    if (inStencil_) beginClippedContent();
    if (clipDepth_ == 0) return;
    flush();
    if (!discarding_)
    {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        // Ending depth 2 turns the pixels holding 2 back into 1, after which the content of level
        // 1 covers its whole area again.
        glStencilFunc(GL_EQUAL, clipDepth_, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
        fullFramePass();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    --clipDepth_;
    if (!discarding_) applyContentStencil();
}

// Lays black over the design area: an opacity of 128 leaves about half of the picture's
// brightness. It is queued like any quad, so an open clip limits it.
void GlRenderer::fadeOverlay(std::uint8_t opacity)
{
    if (opacity == 0) return;
    if (!discarding_) ++quads_;
    const Vertex corners[4] = {{0, 0, 0, 0, 0, 0, 0, opacity},
                               {designW_, 0, 0, 0, 0, 0, 0, opacity},
                               {designW_, designH_, 0, 0, 0, 0, 0, opacity},
                               {0, designH_, 0, 0, 0, 0, 0, opacity}};
    append(kWhiteTexture, BlendMode::Alpha, corners, kQuadIndices);
}

// Reads from the framebuffer bound at the time, so call it before another one is bound. A
// discarded frame gives a fully transparent picture of the frame's size.
ImageRGBA GlRenderer::readPixels()
{
    ImageRGBA image;
    image.width = frameW_;
    image.height = frameH_;
    const std::size_t rowBytes = std::size_t(frameW_) * 4;
    image.pixels.assign(rowBytes * std::size_t(frameH_), 0);
    if (discarding_ || image.pixels.empty()) return image;
    // Triangles still in the batch would otherwise be absent from the picture.
    flush();
    std::vector<std::uint8_t> rows(image.pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, frameW_, frameH_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL's first row is the bottom one; the picture's is the top one, with straight alpha.
    for (int y = 0; y < frameH_; ++y)
    {
        // In a frame 3 rows high, picture row 0 comes from GL row 2.
        const std::uint8_t* from = rows.data() + std::size_t(frameH_ - 1 - y) * rowBytes;
        std::uint8_t* to = image.pixels.data() + std::size_t(y) * rowBytes;
        for (std::size_t i = 0; i < rowBytes; i += 4)
        {
            const unsigned a = from[i + 3];
            // Undoes the premultiplication with rounding: 100 at alpha 128 gives (25500 + 64) /
            // 128 = 199. Alpha 0 would divide by zero, and a channel above its alpha, such as 200
            // over 100, is capped at 255.
            for (std::size_t c = 0; c < 3; ++c)
                to[i + c] =
                    a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (from[i + c] * 255 + a / 2) / a));
            to[i + 3] = static_cast<std::uint8_t>(a);
        }
    }
    return image;
}

} // namespace engine
