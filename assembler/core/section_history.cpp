/*
 * Keeps one return place and a stack of saved places; going back reselects the stored segment and
 * subsection through subseg_set_rest, so a note or push must come before the switch it covers.
 */
#include "assembler/core/section_history.h"

#include <optional>
#include <utility>
#include <vector>

#include "assembler/core/frags.h"

namespace {

struct saved_places {
  section_place current;
  std::optional<section_place> previous;
};

std::optional<section_place> previous_place;
std::vector<saved_places> stack;

section_place current_place() { return {current_segment, current_subsection_number}; }

}  // namespace

void section_history_reset() {
  previous_place.reset();
  stack.clear();
}

void note_section_switch() { previous_place = current_place(); }

bool switch_to_previous() {
  if (!previous_place) return false;
  // Copied first, because the next line overwrites previous_place with the place being left.
  const section_place target = *previous_place;
  previous_place = current_place();
  subseg_set_rest(target.seg, target.number);
  return true;
}

void push_section_place() { stack.push_back({current_place(), previous_place}); }

bool pop_section_place() {
  if (stack.empty()) return false;
  saved_places top = std::move(stack.back());
  stack.pop_back();
  // Comes from the saved pair, so the place being left is not remembered.
  previous_place = top.previous;
  subseg_set_rest(top.current.seg, top.current.number);
  return true;
}
