// The commentator's categories, their reading order and the line table.
#include "course/Broadcast.h"

#include <cctype>

#include "core/Binding.h"
#include "core/MultiLanguage.h"
#include "course/CourseExternal.h"
#include "engine/platform/Platform.h"

namespace {

// Decides both how get picks a line and what getStatus reports as isRandom. The excitement meter
// switches category only while that flag is set, so an ordered category such as greet or rival is
// not cut short by a change of mood.
bool readAtRandom(const std::string& category) {
  return category == "situation" || category == "goodsituation" || category == "badsituation";
}

// Only the categories listed here are prepared by init. Lines added to the table under another
// category name would not be read, and get would fall back to situation.
const char* const CATEGORIES[] = {"greet", "situation", "goodsituation", "badsituation", "feature", "jump3", "jump4",
                                  "jump5", "jump6",     "jump7",         "jump8",        "jumpa",   "rival", "final"};

}  // namespace

// Within a category the numbers must run from 1 without a gap, because init stops at the first one
// it can't find. The feature_2 alternatives begin with a space since they continue the sentence
// that feature_1 starts.
Broadcast::LineTable Broadcast::defaultTable() {
  return {
      {"greet_1", {"Helloooo, race fans!"}},
      {"greet_2", {"Pedal Rush is ON AIR!"}},
      {"greet_3", {"Your host @3 on the mic!", "It's @3, live from the track!"}},
      {"greet_4", {"And they're off!", "Wheels are rolling, here we go!"}},
      {"greet_5", {"Thanks for tuning in, folks!", "Great to have you watching!"}},
      {"situation_1", {"Steady pace out there.", "Nice and easy on the pedals."}},
      {"situation_2", {"The road keeps on coming!", "Plenty of track left, folks."}},
      {"situation_3", {"Keep those wheels spinning!", "Eyes on the road now."}},
      {"situation_4", {"Not bad, not bad at all.", "A solid ride so far."}},
      {"goodsituation_1", {"WHAT A RIDE!", "Incredible stuff!"}},
      {"goodsituation_2", {"The crowd is going WILD!", "Listen to that crowd roar!"}},
      {"goodsituation_3", {"Unstoppable!!", "Pure pedal power!"}},
      {"goodsituation_4", {"This is legendary!", "Somebody call the record books!"}},
      {"badsituation_1", {"Yawn... wake me up later.", "Is anybody still awake?"}},
      {"badsituation_2", {"Careful, that looked shaky!", "Whoa, that was close!"}},
      {"badsituation_3", {"My grandma rides faster!", "Is that a bike or a bench?"}},
      {"badsituation_4", {"The crowd is heading home...", "Booo! Give us some action!"}},
      {"feature_1", {"@1 is"}},
      {"feature_2",
       {" a true speed demon!", " fearless on two wheels!", " the gem hunter of the year!",
        " pedalling like there's no tomorrow!", " the crowd's new favourite!"}},
      {"jump3_1", {"Triple jump!"}},
      {"jump3_2", {"Look at that hang time!"}},
      {"jump4_1", {"FOUR in the air!"}},
      {"jump4_2", {"Does this bike have wings?"}},
      {"jump5_1", {"FIVE jumps! Madness!"}},
      {"jump5_2", {"Gravity is just a rumour!"}},
      {"jump6_1", {"SIX! Unbelievable!"}},
      {"jump6_2", {"Somebody stop this rider!"}},
      {"jump7_1", {"SEVEN jumps in a row!"}},
      {"jump7_2", {"Is this even legal?!"}},
      {"jump8_1", {"EIGHT! Off the charts!"}},
      {"jump8_2", {"I've never seen anything like it!"}},
      {"jumpa_1", {"Still in the air!!"}},
      {"jumpa_2", {"Touch the ground, will you?!"}},
      {"rival_1",
       {"Here comes @2!", "Watch out, @2 is on the track!", "@2 has entered the race!", "Uh-oh... it's @2!",
        "Make way for @2!"}},
      {"final_1", {"NOOOOO!", "OUCH!!", "Oh no, oh no!"}},
      {"final_2", {"That's the end of the ride!", "What a finish... sort of.", "Better luck next time!"}},
  };
}

Broadcast& Broadcast::instance() {
  return Binding<Broadcast>::current();
}

// Takes effect at the next init, which is where names are put into the lines. An empty function
// brings back the default names.
void Broadcast::setNameSource(std::function<Names()> source) {
  nameSource_ = std::move(source);
}
// Lines already prepared stay as they are until init runs again.
void Broadcast::setTable(LineTable table) {
  table_ = std::move(table);
}

// One value serves the whole line, whatever numbers the later placeholders carry: with rival Max,
// "@2 meets @1" becomes "Max meets Max". An @ without a digit after it is ordinary text.
std::string Broadcast::fillPlaceholders(const std::string& line, const Names& names) {
  size_t at = std::string::npos;
  // The sum is on the left because size() is unsigned: size() - 1 would wrap round for an empty
  // line.
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    if (line[i] == '@' && std::isdigit(static_cast<unsigned char>(line[i + 1]))) {
      at = i;
      break;
    }
  }
  if (at == std::string::npos) return line;
  size_t j = at + 1;
  int number = 0;
  // The bound keeps a long run of digits from overflowing the int. For @12345 the loop stops at
  // 1234, which has no value anyway.
  while (j < line.size() && std::isdigit(static_cast<unsigned char>(line[j])) && number < 1000)
    number = number * 10 + (line[j++] - '0');
  const std::string* value = number == 1   ? &names.player
                             : number == 2 ? &names.rival
                             : number == 3 ? &names.host
                                           : nullptr;
  // A placeholder we have no value for stays as written.
  if (!value) return line;
  // The result is built separately and inserted values are not scanned again, so a name that
  // itself contains @1 is copied as it is.
  std::string out;
  out.reserve(line.size() + value->size());
  for (size_t i = 0; i < line.size();) {
    if (line[i] == '@' && i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1]))) {
      out += *value;
      ++i;
      while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    } else {
      out += line[i++];
    }
  }
  return out;
}

// Alternatives are drawn and names filled in here, once, so a given entry keeps the same wording
// until the next init.
void Broadcast::init(const std::string& category) {
  const Names names = nameSource_ ? nameSource_()
                                  : Names{commentatorPlayerName(), MultiLanguage::get("rival_name"),
                                          MultiLanguage::get("broadcast_name")};
  prepared_.clear();
  for (const char* cat : CATEGORIES) {
    auto& lines = prepared_[cat];
    for (int n = 1;; ++n) {
      auto it = table_.find(std::string(cat) + "_" + std::to_string(n));
      // An empty entry ends the category just as a missing number does, which also keeps the draw
      // below from getting an upper bound of -1.
      if (it == table_.end() || it->second.empty()) break;
      const Entry& e = it->second;
      const std::string& pick =
          e.size() == 1 ? e[0] : e[static_cast<size_t>(engine::random(0, static_cast<int64_t>(e.size()) - 1))];
      lines.push_back(fillPlaceholders(pick, names));
    }
  }
  category_ = category;
  position_ = 0;
}

// Starts again from the first line even if the category is already the current one. The name is
// not checked here; get copes with one that has no lines.
void Broadcast::change(const std::string& category) {
  category_ = category;
  position_ = 0;
}

Broadcast::Status Broadcast::getStatus() const {
  return {category_, readAtRandom(category_)};
}

// Any change of category made in here happens after the text is taken, so it shows from the next
// call on.
Broadcast::Line Broadcast::get() {
  auto it = prepared_.find(category_);
  if (it == prepared_.end() || it->second.empty()) {
    // Nothing to say here: fall back to the ordinary remarks.
    if (category_ != "situation") change("situation");
    // This call yields an empty text; the ordinary remarks begin with the next one. If situation
    // has no lines either, each call ends here.
    return {};
  }
  const auto& lines = it->second;
  std::string text;
  if (readAtRandom(category_)) {
    text = lines[static_cast<size_t>(engine::random(0, static_cast<int64_t>(lines.size()) - 1))];
    // One remark in ten leads into the feature lines. Those are read in order and then hand over
    // to situation, whichever mood was current before.
    if (engine::random(1, 10) == 1) change("feature");
  } else {
    // Counts the lines handed out, so the current one is at position_ - 1. With five greet lines
    // the fifth call brings it to 5 and switches to situation.
    position_++;
    text = lines[position_ - 1];
    if (position_ >= lines.size()) {
      // The final category does not move on: stepping back makes its last line repeat. With two
      // lines the calls give the first, the second, then the second again.
      if (category_ == "final")
        position_--;
      else
        change("situation");
    }
  }
  return {text, text.size()};
}
