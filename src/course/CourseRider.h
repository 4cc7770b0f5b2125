#pragma once
// What the course needs of the player's rider.
#include <map>
#include <memory>
#include <string>

#include "engine/render/Display.h"

// An ability's model: its group on the rider's picture and its named image
// parts (the cave ability's "eff_cave", "eff_cave_up", "eff_cave_down",
// "eff_cave_left" live in the course's top layer).
struct RiderModel {
  engine::GroupPtr group;
  std::map<std::string, engine::DisplayPtr> parts;
};

class CourseRider {
 public:
  virtual ~CourseRider() = default;
  virtual float x() const = 0;
  virtual float y() const = 0;
  virtual bool isGameover() const = 0;
  virtual bool isModel() const = 0;  // carries an ability
  // Ability kind -> model; at most one entry at a time.
  virtual const std::map<std::string, RiderModel>& models() const = 0;
  virtual void deleteModelAll() = 0;
};
