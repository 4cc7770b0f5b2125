/*
 * Maps the two body attribute enums to text through a plain switch each. The results are string
 * literals, so callers may keep the pointers and must not free them.
 */
#include "course/BodyAttr.h"

const char* attrName(Attr a) {
  switch (a) {
    case Attr::Ground:
      return "ground";
    case Attr::Cliff:
      return "cliff";
    case Attr::Wall:
      return "wall";
    case Attr::WallDown:
      return "walldown";
    case Attr::ItemScore:
      return "item_score";
    case Attr::Item:
      return "item";
    case Attr::JumpRamp:
      return "jumpramp";
    case Attr::Cannon:
      return "cannon";
    case Attr::None:
      return "";
  }
  // Reached only by a value outside the enumerators. With no default label above, compilers can
  // warn when a new enumerator has no name.
  return "";
}

const char* attr2Name(Attr2 a) {
  switch (a) {
    case Attr2::Normal:
      return "normal";
    case Attr2::Last:
      return "last";
    case Attr2::First:
      return "first";
    case Attr2::Big:
      return "big";
    case Attr2::Bridge:
      return "bridge";
    case Attr2::BridgeBom:
      return "bridgebom";
    case Attr2::Drop:
      return "drop";
    case Attr2::Bird:
      return "bird";
    case Attr2::Rockfall:
      return "rockfall";
    case Attr2::None:
      return "";
  }
  return "";
}
