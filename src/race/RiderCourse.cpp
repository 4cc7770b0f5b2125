/*
 * Hands a rider's requests straight on to the CourseManager behind the reference, adding no state
 * or checks of its own, so results and side effects are the course's.
 */
#include "race/RiderCourse.h"

#include "course/CourseManager.h"

void CourseLink::exciteUp(int delta) {
  course_.exciteUp(delta);
}
void CourseLink::changeScale(bool zooming) {
  course_.changeScale(zooming);
}
float CourseLink::getCameraLimitY() const {
  return course_.getCameraLimitY();
}
engine::Group* CourseLink::getTopLayer() {
  return course_.getTopLayer();
}
void CourseLink::setDBAppearFlg(bool on) {
  course_.setDBAppearFlg(on);
}
void CourseLink::setDBTimer() {
  course_.setDBTimer();
}
void CourseLink::startBirdAttack() {
  course_.startBirdAttack();
}
void CourseLink::stopBirdAttack() {
  course_.stopBirdAttack();
}
void CourseLink::startRockAttack() {
  course_.startRockAttack();
}
void CourseLink::stopRockAttack() {
  course_.stopRockAttack();
}
void CourseLink::blackoutOn() {
  course_.blackoutOn();
}
// RivalRider::step turns this world x into content coordinates to find where demo riders drop out.
std::optional<float> CourseLink::roadEndX() const {
  return course_.getRoadEndX();
}
