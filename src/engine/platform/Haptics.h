#pragma once
// A short buzz of the phone (the browser's navigator.vibrate). Desktop has
// nothing to buzz: the asks are only counted.
namespace engine {

// Whether this device can vibrate at all (a setting is offered only then).
bool canVibrate();
// Vibrates for ms milliseconds where the device can.
void vibrate(int ms);
// Vibrations asked for since the start (tests, reports).
long vibrationsAsked();
// Tests: a device that can (or cannot) vibrate; reset puts the real answer back.
void setCanVibrateForTests(bool can);
void resetHapticsForTests();

}  // namespace engine
