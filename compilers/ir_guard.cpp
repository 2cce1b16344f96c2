/*
 * Rewrites textual LLVM IR in three separate passes, each taking a whole text and returning a new
 * one. The passes go line by line and copy what they do not recognise. Two of them replace a line
 * on its own and give the last new instruction the original result name, so later uses stay valid.
 * The stack object pass instead remembers names for the length of a function and redirects the
 * later uses. Helper values get names under "%vyr.", which leaves LLVM's sequence of numbered
 * values undisturbed.
 */
#include "compilers/ir_guard.h"

#include <unordered_map>

namespace compilers {

namespace {

bool starts_with(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// The characters LLVM allows in an unquoted name. Scanning with this takes the whole name, so %buf
// is not found inside %buf.addr.
bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
         c == '$' || c == '-';
}

// Allocated types whose objects can be indexed: arrays, structures,
// vectors (named structure types are "%struct.x", "%union.x", "%class.x").
bool is_aggregate_type(std::string_view type) {
  return starts_with(type, "[") || starts_with(type, "{") || starts_with(type, "<") || starts_with(type, "%");
}

// "  %name = alloca TYPE, ..." gives "%name" and TYPE's first characters.
bool parse_alloca(std::string_view line, std::string_view& value, std::string_view& type) {
  size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  if (i >= line.size() || line[i] != '%') return false;
  size_t name_end = i + 1;
  while (name_end < line.size() && is_name_char(line[name_end])) ++name_end;
  if (name_end == i + 1) return false;  // a quoted name: left alone
  std::string_view rest = line.substr(name_end);
  if (!starts_with(rest, " = alloca ")) return false;
  value = line.substr(i, name_end - i);
  type = rest.substr(10);
  // An inalloca object is argument memory for a call, and that call must be given the alloca
  // itself, so such a line counts as no match and gets no guard.
  if (starts_with(type, "inalloca ")) return false;
  return true;
}

}  // namespace

std::string guard_frame_arrays(std::string_view ir) {
  std::string out;
  out.reserve(ir.size() + ir.size() / 8);
  std::unordered_map<std::string, std::string> guarded;  // alloca value -> guarded value, per function
  bool in_function = false;
  size_t start = 0;
  while (start < ir.size()) {
    size_t end = ir.find('\n', start);
    size_t next = end == std::string_view::npos ? ir.size() : end + 1;
    std::string_view line = ir.substr(start, next - start);
    start = next;
    if (starts_with(line, "define ")) {
      in_function = true;
      // Value names are local to a function. A leftover %buf from the previous one would redirect
      // uses of an unrelated %buf to a guard that does not exist here.
      guarded.clear();
      out += line;
      continue;
    }
    if (in_function && starts_with(line, "}")) {
      in_function = false;
      out += line;
      continue;
    }
    if (!in_function) {
      out += line;
      continue;
    }
    std::string_view value, type;
    if (parse_alloca(line, value, type)) {
      out += line;
      if (is_aggregate_type(type)) {
        // For %buf the guard is %vyr.g.buf. The constraint "0" ties the input to the output
        // register, so the empty assembly yields the same address while hiding from LLVM that it
        // comes from the alloca. Directly after the alloca, the guard is defined before the uses
        // that follow.
        std::string guard = "%vyr.g." + std::string(value.substr(1));
        out += "  " + guard + " = call ptr asm \"\", \"=r,0\"(ptr " + std::string(value) + ")\n";
        guarded.emplace(std::string(value), std::move(guard));
      }
      continue;
    }
    // Lifetime markers and debugging records name the stack object itself.
    if (guarded.empty() || line.find("@llvm.lifetime.") != std::string_view::npos ||
        line.find("@llvm.dbg.") != std::string_view::npos || line.find("#dbg_") != std::string_view::npos) {
      out += line;
      continue;
    }
    for (size_t i = 0; i < line.size();) {
      if (line[i] == '"') {  // strings (inline assembly, names) are copied as they are
        // LLVM writes a quote inside a string as \22, so the next quote closes it. Without a
        // closing quote the rest of the line is copied.
        size_t close = line.find('"', i + 1);
        size_t stop = close == std::string_view::npos ? line.size() : close + 1;
        out += line.substr(i, stop - i);
        i = stop;
        continue;
      }
      if (line[i] == '%' && (i == 0 || !is_name_char(line[i - 1]))) {
        size_t j = i + 1;
        while (j < line.size() && is_name_char(line[j])) ++j;
        auto found = guarded.find(std::string(line.substr(i, j - i)));
        if (found != guarded.end()) {
          out += found->second;
        } else {
          out += line.substr(i, j - i);
        }
        i = j;
        continue;
      }
      out += line[i];
      ++i;
    }
  }
  return out;
}

std::string guard_double_arguments(std::string_view ir) {
  std::string out;
  out.reserve(ir.size() + ir.size() / 16);
  // Counts through the whole text, not per function, so no two rewritten lines share helper names.
  unsigned count = 0;
  size_t start = 0;
  while (start < ir.size()) {
    size_t end = ir.find('\n', start);
    size_t next = end == std::string_view::npos ? ir.size() : end + 1;
    std::string_view line = ir.substr(start, next - start);
    start = next;
    // "  %v = va_arg ptr %ap, double" (a trailing ", !meta" is dropped)
    size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    size_t eq = line.find(" = va_arg ptr ", i);
    if (i == line.size() || line[i] != '%' || eq == std::string_view::npos) {
      out += line;
      continue;
    }
    std::string_view value = line.substr(i, eq - i);
    std::string_view rest = line.substr(eq + 14);
    size_t comma = rest.find(", double");
    std::string_view tail = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 8);
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r' || tail.back() == ' ')) tail.remove_suffix(1);
    // A quoted name or an unexpected spelling leaves the line as it is. The tail test also refuses
    // a longer word that merely begins with "double".
    bool plain_value = value.size() > 1 && value.find_first_of(" \"") == std::string_view::npos;
    if (comma == std::string_view::npos || !plain_value || !(tail.empty() || tail.front() == ',')) {
      out += line;
      continue;
    }
    std::string list(rest.substr(0, comma));
    std::string n = std::to_string(count++);
    std::string slot = "%vyr.va." + n, after = "%vyr.vn." + n;
    // With the list pointing at 0x1004, the double is read from 0x1004 and the list then holds
    // 0x100C. Alignment 2 keeps LLVM from assuming an 8-byte aligned slot.
    out += "  " + slot + " = load ptr, ptr " + list + ", align 2\n";
    out += "  " + after + " = getelementptr i8, ptr " + slot + ", i32 8\n";
    out += "  store ptr " + after + ", ptr " + list + ", align 2\n";
    out += "  " + std::string(value) + " = load double, ptr " + slot + ", align 2\n";
  }
  return out;
}

std::string lower_overflow_multiplies(std::string_view ir) {
  std::string out;
  out.reserve(ir.size());
  unsigned count = 0;
  size_t start = 0;
  while (start < ir.size()) {
    size_t end = ir.find('\n', start);
    size_t next = end == std::string_view::npos ? ir.size() : end + 1;
    std::string_view line = ir.substr(start, next - start);
    start = next;
    // "  %v = [tail ]call { i32, i1 } @llvm.smul.with.overflow.i32(i32 A, i32 B)"
    bool is_signed = line.find("@llvm.smul.with.overflow.i32(") != std::string_view::npos;
    bool is_unsigned = line.find("@llvm.umul.with.overflow.i32(") != std::string_view::npos;
    size_t i = 0;
    while (i < line.size() && line[i] == ' ') ++i;
    size_t eq = line.find(" = ");
    size_t open = line.find(".i32(");
    size_t close = line.find(')', open);
    if ((!is_signed && !is_unsigned) || i == line.size() || line[i] != '%' || eq == std::string_view::npos ||
        eq > open || close == std::string_view::npos || line.substr(0, open).find("declare") != std::string_view::npos) {
      out += line;
      continue;
    }
    std::string_view value = line.substr(i, eq - i);
    std::string_view args = line.substr(open + 5, close - open - 5);
    size_t comma = args.find(", ");
    if (comma == std::string_view::npos || args.substr(0, 4) != "i32 " || args.substr(comma + 2, 4) != "i32 " ||
        value.find_first_of(" \"") != std::string_view::npos) {
      out += line;
      continue;
    }
    std::string a(args.substr(4, comma - 4)), b(args.substr(comma + 6));
    // The extension must match the signedness of the call. 65536 * 32768 is 2147483648: unsigned,
    // the low half zero-extends to the same number, so there is no overflow; signed, it
    // sign-extends to -2147483648, differs from the product and sets the flag. The product of two
    // extended 32-bit values always fits in 64 bits.
    std::string ext = is_signed ? "sext" : "zext";
    std::string n = std::to_string(count++);
    std::string x = "%vyr.mx." + n, y = "%vyr.my." + n, p = "%vyr.mp." + n, low = "%vyr.ml." + n,
                back = "%vyr.mb." + n, over = "%vyr.mo." + n, part = "%vyr.mr." + n;
    out += "  " + x + " = " + ext + " i32 " + a + " to i64\n";
    out += "  " + y + " = " + ext + " i32 " + b + " to i64\n";
    out += "  " + p + " = mul i64 " + x + ", " + y + "\n";
    out += "  " + low + " = trunc i64 " + p + " to i32\n";
    out += "  " + back + " = " + ext + " i32 " + low + " to i64\n";
    out += "  " + over + " = icmp ne i64 " + p + ", " + back + "\n";
    // Both fields of the poison pair are filled in, so later extractvalue lines find the { i32, i1
    // } they expect under the original name.
    out += "  " + part + " = insertvalue { i32, i1 } poison, i32 " + low + ", 0\n";
    out += "  " + std::string(value) + " = insertvalue { i32, i1 } " + part + ", i1 " + over + ", 1\n";
  }
  return out;
}

}  // namespace compilers
