#pragma once
// Drawing the display list with SDL2: a window showing the 640 x 960
// logical screen and as much round it as its shape shows (no bars), or an
// offscreen software surface of that shape at a pixel a point.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Display.h"

namespace engine::render {

// width x height: the window's size in pixels (offscreen: its shape); 0
// for the default (a 480 x 720 window, a 640 x 960 screen).
bool init(bool headless, int width = 0, int height = 0);
void shutdown();
bool isOpen();
bool isHeadless();
// The window's size in pixels; offscreen, the size of the screen it stands for.
void windowSize(int& width, int& height);

// Draws the stage, the system overlay and (when on) the physics outlines.
void drawFrame();
// Shows the drawn frame in the window (nothing offscreen).
void present();
// Draws the current state, the whole view at a pixel a point, and writes it as a PNG.
bool savePng(const std::string& path);
// Writes the frame drawFrame just drew (offscreen; a window draws it again
// into a logical-size target, as savePng does).
bool saveDrawn(const std::string& path);

// Draws the current state at w x h and reads it back as 0xAARRGGBB pixels
// (a replay's frames). False without a renderer.
bool captureFrame(int w, int h, std::vector<uint32_t>& out);
// Asks for this frame's picture at w x h (0xAARRGGBB), scaled from the
// frame as drawn (what the window shows, or the offscreen screen): a
// recorder's picture costs no second draw. The sink hears it once the frame
// is drawn; a frame that draws nothing (headless) is drawn for it when the
// frame ends, and a window away from the player gives no picture.
using CaptureSink = std::function<void(const std::vector<uint32_t>&)>;
void captureThisFrame(int w, int h, CaptureSink sink);
// The frame's end (the runner calls it): serves what captureThisFrame asked.
void serveCaptures();
// Drops the texture made for an image name (a pixel image going away).
void forgetTexture(const std::string& file);

// Desktop fullscreen (filled like the window) or the window; false
// when there is no window or the switch failed.
bool setFullscreen(bool on);
bool isFullscreen();

// A window point in logical coordinates.
Vec2 windowToLogical(float x, float y);
// A mouse point as SDL gives it (in the renderer's logical size) in logical
// coordinates.
Vec2 outputToLogical(float x, float y);
// A logical point as a fraction (0..1) of the window's width and height;
// the point itself where there is no window.
Vec2 logicalToWindowFraction(float x, float y);
// A finger's point as SDL gives it (0..1 across the view) in logical
// coordinates.
Vec2 normalizedToLogical(float nx, float ny);

// Cached textures (images by name, texts by content and size).
size_t cachedTextures();

// Plain drawing: every object its own draw call, shapes as triangles, as the
// renderer did before it batched. Benchmarks draw the same frames both ways.
void setPlainDrawing(bool on);
// Draw calls handed to SDL for the last frame drawn (pictures the software
// screen draws itself are not among them).
int drawCallsLastFrame();

}  // namespace engine::render
