#include "Preview.h"

#include <cairo.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "Draw.h"

namespace ag {

namespace {

struct Placer {
  cairo_t* cr;
  std::filesystem::path dir;
  // Draws a picture centred at (x, y) at scale s, turned by deg.
  void put(const std::string& name, double x, double y, double s, double deg = 0, double alpha = 1) {
    put2(name, x, y, s, s, deg, alpha);
  }
  void put2(const std::string& name, double x, double y, double sx, double sy, double deg = 0, double alpha = 1) {
    cairo_surface_t* img = cairo_image_surface_create_from_png((dir / name).c_str());
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
      cairo_surface_destroy(img);
      throw std::runtime_error("preview: cannot read " + name);
    }
    int w = cairo_image_surface_get_width(img), h = cairo_image_surface_get_height(img);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, deg * M_PI / 180);
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, img, -w / 2.0, -h / 2.0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Clamp at the edges like the game's renderer, so stretched strips stay solid.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, -w / 2.0, -h / 2.0, w, h);
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    cairo_surface_destroy(img);
  }
};

}  // namespace

void writeDialogPreview(const std::filesystem::path& outDir, const std::filesystem::path& file) {
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 960);
  cairo_t* cr = cairo_create(surf);
  Placer p{cr, outDir / "images"};
  p.put("back_3.png", 320, 480, 1);
  cairo_rectangle(cr, 0, 0, 640, 960);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.58);
  cairo_fill(cr);
  // The result dialog: frame at 0.85 x 0.6, the chief, the balloon, shares, OK.
  p.put2("dialog_back.png", 320, 250, 0.85, 0.6);
  p.put("result_normal.png", 200, 170, 0.8);
  p.put("result_balloon2.png", 410, 140, 0.9);
  for (int k = 0; k < 4; ++k) {
    static const char* names[4] = {"button_instagram.png", "button_twitter.png", "button_facebook.png",
                                   "button_movie.png"};
    p.put(names[k], 170 + 100 * k, 330, 0.8);
  }
  p.put("mydialog_button_black.png", 320, 420, 1);
  p.put("button_true.png", 540, 40, 0.5);
  p.put("button_kind_close.png", 540, 40, 0.5);
  // The next-challenge picture: burst, the beaten rival turned, stamp, medal.
  p.put("winner_2.png", 170, 650, 0.8);
  p.put("challenge_05.png", 170, 650, 0.8, -14);
  p.put("winner_3.png", 170, 650, 0.8);
  p.put("winner_1.png", 170, 650, 0.8);
  // The gold gauge at 20 of 30 damage: the mask covers the spent share from the right.
  p.put("gold_mode_title.png", 470, 560, 0.55);
  p.put("item_db_gold4_5.png", 470, 660, 0.8);
  p.put("damage_gauge.png", 470, 760, 0.6);
  const double maskW = 288 * 20.0 / 30.0;
  p.put2("damage_gauge_mask.png", 470 + (144 - maskW / 2) * 0.6, 760, maskW * 0.6, 0.6);
  p.put("damage_gauge_frame.png", 470, 760, 0.6);
  p.put("gold_level.png", 470, 820, 0.6);
  p.put("toast_magic_pot.png", 320, 900, 0.7);
  writePngAndRelease(cr, surf, file);
}

void writeScalePreview(const std::filesystem::path& outDir, const std::filesystem::path& file) {
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 640, 960);
  cairo_t* cr = cairo_create(surf);
  Placer p{cr, outDir / "images"};
  p.put("back_1.png", 320, 480, 1);
  p.put("gimmick_sun.png", 610, 40, 0.7);
  // Road: flat, a hole, then a step up; black below the surface.
  const double road = 600;
  cairo_rectangle(cr, 0, road, 380, 400);
  cairo_rectangle(cr, 460, road - 30, 200, 400);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_fill(cr);
  for (double x = 0; x < 380; x += 10) p.put("ground_grass.png", x, road + 5, 0.4);
  for (double x = 460; x < 640; x += 10) p.put("ground_grass.png", x, road - 25, 0.4);
  p.put("rider1.png", 180, road - 10, 0.22);
  p.put("enemy.png", 110, road - 10, 0.22);
  p.put("gimmick_jumpramp_1.png", 300, road - 15, 0.5);
  p.put("eff_trap_1.png", 545, road - 50, 0.3, 180);
  p.put("gimmick_cannon_1.png", 40, road - 30, 0.5);
  p.put("item_motor.png", 600, road - 55, 0.5);
  p.put("item_db.png", 520, road - 70, 0.5);
  // A line of gems along a jump arc, its end gem, and a big gem.
  for (int k = 0; k < 8; ++k) {
    double t = k / 7.0;
    p.put("item_score.png", 200 + t * 160, road - 30 - 120 * t * (1 - t) * 2, k == 7 ? 0.2 : 0.1);
  }
  p.put("item_score.png", 420, road - 150, 0.4);
  // Head-up icons as the race shows them.
  for (int k = 0; k < 3; ++k) p.put("item_score.png", 270 + 50 * k, 310, 0.8, 0, k == 0 ? 1 : 0.45);
  p.put("button_true.png", 50, 50, 0.5);
  p.put("button_kind_pause.png", 50, 50, 0.5);
  p.put("jumpbutton.png", 320, 750, 1);
  p.put("crow.png", 560, road - 130, 1);
  p.put("rockfall.png", 470, road - 200, 1);
  // Abilities on the rider, three times the race's size: each model at its
  // final scale and placement over the rider picture.
  cairo_rectangle(cr, 0, 820, 640, 140);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
  cairo_fill(cr);
  const double k = 2.0, y = 905;
  p.put("item_db.png", 60, y, 0.6 * k);
  p.put("rider1.png", 60, y, 0.22 * k);
  p.put("rider1.png", 180, y, 0.22 * k);
  p.put("model_motor.png", 180, y, 0.3 * k);
  p.put("model_propeller_rod.png", 300, y, 0.3 * k);
  p.put("rider1.png", 300, y, 0.22 * k);
  p.put("model_propeller_rod.png", 300, y, 0.3 * k);
  p.put("model_propeller_wing.png", 300, y, 0.3 * k);
  p.put("rider1.png", 420, y, 0.22 * k);
  p.put("model_met.png", 420 - 7 * k, y - 11 * k, 0.4 * k);
  p.put("rider1.png", 540, y, 0.22 * k);
  p.put("model_cave.png", 540, y, 0.3 * k);
  writePngAndRelease(cr, surf, file);
}

}  // namespace ag
