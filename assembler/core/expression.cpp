#include "assembler/core/expression.h"

#include <cstdint>

#include "assembler/core/messages.h"

namespace {

using K = expr_kind;

constexpr const char* kind_names[expr_kind_count] = {
    "illegal", "absent",  "constant", "symbol",      "symbol_rva", "register", "big",
    "uminus",  "bit_not", "logical_not", "multiply", "divide",     "modulus",  "lshift",
    "rshift",  "bit_ior", "bit_or_not", "bit_xor",   "bit_and",    "add",      "subtract",
    "eq",      "ne",      "lt",       "le",          "ge",         "gt",       "logical_and",
    "logical_or",
};

}  // namespace

std::int32_t fold_constants(expr_kind op, std::int32_t l, std::int32_t r, bool* known) {
  const auto ul = static_cast<std::uint32_t>(l);
  auto ur = static_cast<std::uint32_t>(r);
  if (known) *known = true;
  if ((op == K::divide || op == K::modulus) && r == 0) {
    report_warning("division by zero");
    r = 1;
    ur = 1;
  }
  switch (op) {
    case K::multiply: return static_cast<std::int32_t>(ul * ur);
    case K::divide: return (l == INT32_MIN && r == -1) ? INT32_MIN : l / r;
    case K::modulus: return r == -1 ? 0 : l % r;
    case K::lshift: return static_cast<std::int32_t>(ul << (ur & 31));
    case K::rshift: return l >> (ur & 31);
    case K::bit_ior: return static_cast<std::int32_t>(ul | ur);
    case K::bit_or_not: return static_cast<std::int32_t>(ul | ~ur);
    case K::bit_xor: return static_cast<std::int32_t>(ul ^ ur);
    case K::bit_and: return static_cast<std::int32_t>(ul & ur);
    case K::add: return static_cast<std::int32_t>(ul + ur);
    case K::subtract: return static_cast<std::int32_t>(ul - ur);
    case K::eq: return l == r ? -1 : 0;
    case K::ne: return l != r ? -1 : 0;
    case K::lt: return l < r ? -1 : 0;
    case K::le: return l <= r ? -1 : 0;
    case K::ge: return l >= r ? -1 : 0;
    case K::gt: return l > r ? -1 : 0;
    case K::logical_and: return (l != 0 && r != 0) ? 1 : 0;
    case K::logical_or: return (l != 0 || r != 0) ? 1 : 0;
    default:
      if (known) *known = false;
      return 0;
  }
}

const char* expr_kind_name(expr_kind kind) {
  const auto i = static_cast<unsigned>(kind);
  return i < static_cast<unsigned>(expr_kind_count) ? kind_names[i] : "{unknown}";
}
