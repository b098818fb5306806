#include "platform/drivers/display/sdl_presenter.h"

#include <algorithm>

#include "platform/base/resource_failure.h"
#include "platform/drivers/display/shared_image_privacy.h"
#include "platform/graphics/page_aligned.h"

namespace vpm::display {

namespace {

// Our pels as they are. A 32-bit visual's alpha must be made opaque (a
// compositor takes it as the window's transparency): converted.
bool directFormat(Uint32 format) { return format == SDL_PIXELFORMAT_RGB888; }

// Rows of another pel format (a 16-bit screen): composed one row at a
// time, then converted.
void copyConverting(const Frame& f, const PelRect& r, uint8_t* base, int pitch, int bytesPerPel, Uint32 format,
                    std::vector<uint32_t>* row) {
    row->resize(static_cast<size_t>(f.width));
    for (int y = r.y0; y < r.y1; y++) {
        CopyFrameRow(f, y, r.x0, r.x1, row->data());
        uint8_t* out = base + static_cast<size_t>(y) * pitch + static_cast<size_t>(r.x0) * bytesPerPel;
        SDL_ConvertPixels(r.width(), 1, SDL_PIXELFORMAT_RGB888, row->data() + r.x0, r.width() * 4, format, out, pitch);
    }
}

class SurfacePresenter final : public SdlPresenter {
public:
    explicit SurfacePresenter(SDL_Window* window) : window_(window) {}

    void copy(const Frame& frame, const PelRect& dirty) override {
        SDL_Surface* screen = SDL_GetWindowSurface(window_);
        // Without it the window would stay black, or show what was there.
        if (!screen) ExitForMissingResource("the window's surface", SDL_GetError());
        // A new window surface (the first frame, or a new size) has a new
        // shared image behind it on X11, which SDL has just made: ours
        // alone at once, whatever this copy does. SDL may put the new
        // surface where the old one was, so its pels and size tell it too.
        const SurfaceSeen now{screen, screen->pixels, screen->w, screen->h};
        if (!(now == seen_)) {
            KeepSharedImagesPrivate();
            seen_ = now;
            fresh_ = true;
        }
        // The window may already have another size than the frame (a
        // resize on its way): copy what both have.
        Frame f = frame;
        f.width = std::min(frame.width, screen->w);
        f.height = std::min(frame.height, screen->h);
        const PelRect r = Intersect(dirty, f.bounds());
        if (r.empty()) return;
        if (SDL_MUSTLOCK(screen)) SDL_LockSurface(screen);
        if (fresh_) {
            // Its pages are mapped in at once rather than by the copy's faults.
            if (r.width() == screen->w && r.height() == screen->h)
                MapInForWriting(screen->pixels, static_cast<size_t>(screen->pitch) * static_cast<size_t>(screen->h));
            fresh_ = false;
        }
        if (directFormat(screen->format->format) && screen->pitch % 4 == 0)
            CopyFrame(f, r, static_cast<uint32_t*>(screen->pixels), static_cast<size_t>(screen->pitch) / 4,
                      storesFor(r));
        else
            copyConverting(f, r, static_cast<uint8_t*>(screen->pixels), screen->pitch, screen->format->BytesPerPixel,
                           screen->format->format, &row_);
        if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
        copied_.push_back(SDL_Rect{r.x0, r.y0, r.width(), r.height()});
    }

    // Only the areas copied go through the display server.
    void show() override {
        if (copied_.empty()) return;
        SDL_UpdateWindowSurfaceRects(window_, copied_.data(), static_cast<int>(copied_.size()));
        copied_.clear();
    }

private:
    // The window's pels go to the display server and are never read here
    // again. Once the server has read them, on another core, a cached
    // store first takes each line back from that core's cache: on a
    // machine of several caches a whole-window copy then costs several
    // memcpys. Streamed past the caches it costs about one, wherever the
    // server runs. A small area is left in the caches, where the server
    // finds it at once and the line fetches hardly count.
    static FrameStores storesFor(const PelRect& r) {
        constexpr size_t kStreamFromBytes = 256 * 1024;
        const size_t bytes = static_cast<size_t>(r.width()) * static_cast<size_t>(r.height()) * sizeof(uint32_t);
        return bytes >= kStreamFromBytes ? FrameStores::Streamed : FrameStores::Cached;
    }

    struct SurfaceSeen {
        SDL_Surface* surface = nullptr;
        void* pixels = nullptr;
        int width = 0, height = 0;
        bool operator==(const SurfaceSeen&) const = default;
    };

    SDL_Window* window_;
    SurfaceSeen seen_;    // the window surface of the last copy
    bool fresh_ = false;  // its pages are still to be mapped in
    std::vector<SDL_Rect> copied_;  // since the last show()
    std::vector<uint32_t> row_;
};

class TexturePresenter final : public SdlPresenter {
public:
    explicit TexturePresenter(SDL_Window* window)
        : window_(window), renderer_(SDL_CreateRenderer(window, -1, 0)) {}
    ~TexturePresenter() override {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
    }

    void copy(const Frame& frame, const PelRect& dirty) override {
        if (!renderer_) return;
        if (!texture_ || width_ != frame.width || height_ != frame.height) {
            // A new size: the whole frame goes in again.
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, frame.width,
                                         frame.height);
            width_ = frame.width;
            height_ = frame.height;
            if (!texture_) return;
            copyRows(frame, frame.bounds());
            return;
        }
        copyRows(frame, Intersect(dirty, frame.bounds()));
    }

    void show() override {
        if (!copied_ || !texture_) return;
        copied_ = false;
        // Pel for pixel, never stretched: a window whose pixel size differs
        // from the frame's a moment (a resize on its way) shows what both have.
        const SDL_Rect at{0, 0, width_, height_};
        SDL_RenderCopy(renderer_, texture_, nullptr, &at);
        SDL_RenderPresent(renderer_);
    }

private:
    // Whole rows of the texture from the first dirty one to the last: a
    // locked texture need not keep what was in it before, so every pel of
    // the locked rows is written.
    void copyRows(const Frame& frame, const PelRect& r) {
        if (r.empty()) return;
        SDL_Rect rows{0, r.y0, width_, r.height()};
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(texture_, &rows, &pixels, &pitch) != 0) return;
        for (int y = r.y0; y < r.y1; y++)
            CopyFrameRow(frame, y, 0, width_,
                         reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y - r.y0) * pitch));
        SDL_UnlockTexture(texture_);
        copied_ = true;
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;
    bool copied_ = false;
};

}  // namespace

std::unique_ptr<SdlPresenter> MakeSurfacePresenter(SDL_Window* window) {
    return std::make_unique<SurfacePresenter>(window);
}

std::unique_ptr<SdlPresenter> MakeTexturePresenter(SDL_Window* window) {
    return std::make_unique<TexturePresenter>(window);
}

}  // namespace vpm::display
