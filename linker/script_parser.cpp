// Recursive-descent reader for linker scripts.
#include <filesystem>
#include <set>

#include "linker/diag.h"
#include "linker/object_reader.h"
#include "linker/script.h"
#include "linker/script_lexer.h"

namespace {

using tk = script_token::kind;

// Carries no text because the message is printed before it is thrown; run() turns it into a false
// result.
struct parse_failure {};

// One instance reads one file. The lexer belongs to the instance, while script_ and search_dirs_
// refer to the caller's objects and are handed on to the parser of an INCLUDE file, so included
// statements land in the same link_script at the point where they are included. The text must
// outlive the instance, as the lexer keeps a view of it.
class parser {
 public:
  parser(std::string_view text, const std::string& file, link_script& script,
         const std::vector<std::string>& search_dirs, int depth)
      : lex_(text, file), script_(script), search_dirs_(search_dirs), depth_(depth) {}

  bool run() {
    try {
      while (!at_end()) top_command();
      check_lexer();
      return true;
    } catch (parse_failure&) {
      return false;
    }
  }

 private:
  // A line of 0 stands for the lexer's current line; callers pass a token's own line when the
  // lexer may already have moved past it.
  [[noreturn]] void fail(const std::string& message, int line = 0) {
    diag_error("%s:%d: %s", lex_.file().c_str(), line ? line : lex_.line(), message.c_str());
    throw parse_failure{};
  }
  // The lexer reports an error with a token of kind end. Testing after each read keeps at_end()
  // from taking a broken script for a finished one.
  void check_lexer() {
    if (lex_.failed()) fail(lex_.failure());
  }
  script_token next(bool pattern = false) {
    script_token t = lex_.next(pattern);
    check_lexer();
    return t;
  }
  script_token peek(bool pattern = false) {
    script_token t = lex_.peek(pattern);
    check_lexer();
    return t;
  }
  bool at_end() { return peek(true).what == tk::end; }
  static std::string describe(const script_token& t) {
    return t.what == tk::end ? "the end of the script" : "`" + t.text + "'";
  }
  // The punctuation asked for here reads the same in both modes; `pattern` decides how a wrong
  // token is cut and so how the message shows it.
  void expect(std::string_view punct, bool pattern = false) {
    script_token t = next(pattern);
    if (t.what != tk::punct || t.text != punct)
      fail("syntax error: expected `" + std::string(punct) + "' before " + describe(t), t.line);
  }
  // Peek and read must use the same mode, or the token consumed could differ from the one tested.
  // "?" in particular is an operator in expression mode and a name in pattern mode.
  bool accept(std::string_view punct, bool pattern = false) {
    script_token t = peek(pattern);
    if (t.what == tk::punct && t.text == punct) {
      next(pattern);
      return true;
    }
    return false;
  }
  // A quoted string counts as a name, a number does not, so a name that reads as a number has to
  // be quoted.
  std::string name(bool pattern = true) {
    script_token t = next(pattern);
    if (t.what != tk::name && t.what != tk::string)
      fail("syntax error: expected a name before " + describe(t), t.line);
    return t.text;
  }
  static bool is_assignment_op(const script_token& t) {
    static const std::set<std::string> ops = {"=", "+=", "-=", "*=", "/=", "<<=", ">>=", "&=", "|="};
    return t.what == tk::punct && ops.count(t.text) != 0;
  }

  // Expressions.
  expr_ptr make(script_expr::kind k, std::string text, int line) {
    auto e = std::make_unique<script_expr>();
    e->what = k;
    e->text = std::move(text);
    // Stored in every node because, with INCLUDE, one link_script holds expressions from several
    // files.
    e->file = lex_.file();
    e->line = line;
    return e;
  }
  expr_ptr expression() {
    // Deeply nested expressions are refused before they exhaust the stack.
    if (++expr_depth_ > 256) fail("expression nested too deeply");
    expr_ptr e = ternary();
    // Skipped when a failure is thrown, which does not matter because the parser is not used after
    // that.
    --expr_depth_;
    return e;
  }
  // Both branches are full expressions, so "a ? b : c ? d : e" groups as a ? b : (c ? d : e). The
  // arguments are stored as condition, value if true, value if false.
  expr_ptr ternary() {
    expr_ptr condition = binary(0);
    if (accept("?")) {
      auto e = make(script_expr::kind::ternary, "?", condition->line);
      e->args.push_back(std::move(condition));
      e->args.push_back(expression());
      expect(":");
      e->args.push_back(expression());
      return e;
    }
    return condition;
  }
  // A higher level binds tighter. The -1 for other punctuation, such as ")" or ",", is what ends
  // an expression in binary().
  static int precedence(const std::string& op) {
    static const std::pair<const char*, int> table[] = {
        {"||", 1}, {"&&", 2}, {"|", 3},  {"^", 4},  {"&", 5},  {"==", 6}, {"!=", 6},
        {"<", 7},  {">", 7},  {"<=", 7}, {">=", 7}, {"<<", 8}, {">>", 8}, {"+", 9},
        {"-", 9},  {"*", 10}, {"/", 10}, {"%", 10},
    };
    for (auto& [name, level] : table)
      if (op == name) return level;
    return -1;
  }
  // Precedence climbing: the right operand is read one level higher, which leaves operators of the
  // same level to this loop and groups them to the left. In "10 - 4 - 3" the call for level 10
  // returns 4 at the second "-" (level 9), so the result is (10 - 4) - 3. In "2 + 3 * 4" the "*"
  // has level 10 and stays with the 3.
  expr_ptr binary(int min_level) {
    expr_ptr left = unary();
    for (;;) {
      script_token t = peek();
      if (t.what != tk::punct) return left;
      int level = precedence(t.text);
      if (level < 0 || level < min_level) return left;
      next();
      auto e = make(script_expr::kind::binary, t.text, t.line);
      e->args.push_back(std::move(left));
      e->args.push_back(binary(level + 1));
      left = std::move(e);
    }
  }
  // Calls itself for the operand and not binary(), so a sign binds tighter than any binary
  // operator: "-a + b" is (-a) + b.
  expr_ptr unary() {
    script_token t = peek();
    if (t.what == tk::punct && (t.text == "-" || t.text == "!" || t.text == "~" || t.text == "+")) {
      next();
      auto e = make(script_expr::kind::unary, t.text, t.line);
      // A run such as "- - - x" recurses here without passing through expression(), so it needs
      // its own count against the same limit.
      if (++expr_depth_ > 256) fail("expression nested too deeply");
      e->args.push_back(unary());
      --expr_depth_;
      return e;
    }
    return primary();
  }
  expr_ptr primary() {
    script_token t = next();
    if (t.what == tk::number) {
      auto e = make(script_expr::kind::number, t.text, t.line);
      e->number = t.number;
      return e;
    }
    if (t.what == tk::punct && t.text == "(") {
      expr_ptr e = expression();
      expect(")");
      return e;
    }
    // Quoting allows symbols whose names are not identifiers: "a-b" in quotes is one symbol,
    // without quotes a subtraction.
    if (t.what == tk::string) return make(script_expr::kind::symbol, t.text, t.line);
    if (t.what != tk::name) fail("syntax error in expression before " + describe(t), t.line);
    // The lexer treats "." as a name character, so a lone dot arrives as a name while ".text" goes
    // on to become a symbol.
    if (t.text == ".") return make(script_expr::kind::dot, ".", t.line);
    if (peek().what == tk::punct && peek().text == "(") {
      static const std::set<std::string> functions = {
          "ALIGN", "ADDR", "LOADADDR", "SIZEOF", "ORIGIN", "LENGTH", "DEFINED", "ABSOLUTE",
          "MAX", "MIN", "ALIGNOF", "NEXT", "CONSTANT", "BLOCK", "LOG2CEIL"};
      // Refused while parsing, so that the message can point at the call itself.
      if (!functions.count(t.text)) fail("unknown function `" + t.text + "'", t.line);
      next();
      auto e = make(script_expr::kind::call, t.text, t.line);
      bool names = t.text == "ADDR" || t.text == "LOADADDR" || t.text == "SIZEOF" ||
                   t.text == "ORIGIN" || t.text == "LENGTH" || t.text == "DEFINED" ||
                   t.text == "ALIGNOF" || t.text == "CONSTANT";
      if (names) {
        // The argument is a name and not a value, so it is read in pattern mode, where "-" or "/"
        // may be part of it, and kept as the text of a symbol node.
        auto arg = make(script_expr::kind::symbol, name(true), t.line);
        e->args.push_back(std::move(arg));
      } else {
        e->args.push_back(expression());
        while (accept(",")) e->args.push_back(expression());
      }
      expect(")");
      // ALIGN takes one or two arguments, MAX and MIN exactly two, the others one. The functions
      // that take a name always pass this test; a second argument to them already fails at the ")"
      // above.
      std::size_t want_min = 1, want_max = (t.text == "ALIGN") ? 2 : (t.text == "MAX" || t.text == "MIN") ? 2 : 1;
      if (t.text == "MAX" || t.text == "MIN") want_min = 2;
      if (e->args.size() < want_min || e->args.size() > want_max)
        fail("wrong number of arguments to " + t.text, t.line);
      return e;
    }
    if (t.text == "SIZEOF_HEADERS") {
      auto e = make(script_expr::kind::number, t.text, t.line);
      e->number = 0;
      return e;
    }
    return make(script_expr::kind::symbol, t.text, t.line);
  }

  // Statements.
  script_assignment assignment_after(std::string target, int line) {
    script_assignment a;
    a.name = std::move(target);
    a.line = line;
    a.file = lex_.file();
    // The operator is read in pattern mode like the target before it, then expression() switches
    // modes: in "x = a-b" the minus subtracts.
    script_token op = next(true);
    if (!is_assignment_op(op)) fail("syntax error: expected an assignment before " + describe(op), op.line);
    a.op = op.text;
    a.value = expression();
    return a;
  }
  script_assignment provide(const std::string& keyword, int line) {
    expect("(");
    std::string target = name(true);
    script_assignment a = assignment_after(target, line);
    if (a.op != "=") fail(keyword + " takes a plain assignment", line);
    // PROVIDE sets only `provide`, HIDDEN only `hidden`, and PROVIDE_HIDDEN fails both comparisons
    // with "equal" and so sets both.
    a.provide = keyword != "HIDDEN";
    a.hidden = keyword != "PROVIDE";
    expect(")");
    return a;
  }
  void end_statement() {
    // The semicolon after an assignment is required, as everywhere.
    expect(";", true);
  }

  void include(int line) {
    std::string file = name(true);
    // Also ends the recursion of a file that includes itself.
    if (depth_ >= 16) fail("INCLUDE nested too deeply", line);
    std::string path = find_file(file);
    if (path.empty()) fail("cannot find INCLUDE file " + file, line);
    // The nested parser has printed its message already, so this throws directly and does not call
    // fail(), which would print a second one.
    if (!parse_nested(path)) throw parse_failure{};
  }
  // Directories from SEARCH_DIR count only if the command was read before the INCLUDE, and they go
  // ahead of the caller's. An empty result means not found. With the error code passed, a failed
  // lookup counts as absent and does not throw an exception that run() does not catch.
  std::string find_file(const std::string& file) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) return file;
    for (const std::string& dir : script_.search_dirs) {
      std::string p = dir + "/" + file;
      if (std::filesystem::exists(p, ec)) return p;
    }
    for (const std::string& dir : search_dirs_) {
      std::string p = dir + "/" + file;
      if (std::filesystem::exists(p, ec)) return p;
    }
    return {};
  }
  bool parse_nested(const std::string& path) {
    std::vector<unsigned char> image;
    std::string error;
    if (!read_whole_file(path, image, error)) {
      diag_error("cannot read %s: %s", path.c_str(), error.c_str());
      return false;
    }
    std::string text(image.begin(), image.end());
    // `text` has to live until run() returns, because the nested lexer only views it; the names
    // put into script_ are copies.
    parser nested(text, path, script_, search_dirs_, depth_ + 1);
    return nested.run();
  }

  void file_list(bool group) {
    expect("(");
    // The start and end markers enclose the group's files in the one flat input list, so the order
    // of insertion carries the grouping.
    if (group) script_.inputs.push_back({input_item::kind::group_start, {}});
    for (;;) {
      script_token t = next(true);
      if (t.what == tk::punct && t.text == ")") break;
      if (t.what == tk::punct && t.text == ",") continue;
      if (t.what != tk::name && t.what != tk::string) fail("syntax error in file list before " + describe(t), t.line);
      if (t.text == "AS_NEEDED") fail("AS_NEEDED is not supported", t.line);
      // Pattern mode keeps "-lfoo" in one piece; the library item then gets "foo".
      if (t.text.starts_with("-l"))
        script_.inputs.push_back({input_item::kind::library, t.text.substr(2)});
      else
        script_.inputs.push_back({input_item::kind::file, t.text});
    }
    if (group) script_.inputs.push_back({input_item::kind::group_end, {}});
  }

  // Any word that is not a known command is taken as the target of an assignment, so a misspelled
  // command is reported as a missing assignment operator.
  void top_command() {
    script_token t = next(true);
    if (t.what == tk::punct && t.text == ";") return;
    if (t.what != tk::name && t.what != tk::string) fail("syntax error before " + describe(t), t.line);
    // Refers into t, which must stay unchanged for the rest of the method.
    const std::string& w = t.text;
    if (w == "ENTRY") {
      expect("(");
      script_.entry = name(true);
      expect(")");
    } else if (w == "MEMORY") {
      memory();
    } else if (w == "SECTIONS") {
      sections();
    } else if (w == "INCLUDE") {
      include(t.line);
    } else if (w == "INPUT") {
      file_list(false);
    } else if (w == "GROUP") {
      file_list(true);
    } else if (w == "SEARCH_DIR") {
      expect("(");
      script_.search_dirs.push_back(name(true));
      expect(")");
    } else if (w == "OUTPUT_FORMAT") {
      expect("(");
      // Only the first name is kept and checked; the further ones in "OUTPUT_FORMAT(a, b, c)" are
      // read to get past them.
      script_.output_format = name(true);
      while (accept(",")) name(true);
      expect(")");
      if (!output_format_by_name(script_.output_format))
        fail("unknown output format `" + script_.output_format + "'", t.line);
    } else if (w == "OUTPUT_ARCH" || w == "TARGET" || w == "STARTUP" || w == "OUTPUT") {
      expect("(");
      std::string value = name(true);
      expect(")");
      // Goes in front of inputs already listed, wherever the command stands in the script. The
      // value of the other three commands is dropped.
      if (w == "STARTUP") script_.inputs.insert(script_.inputs.begin(), {input_item::kind::file, value});
    } else if (w == "PROVIDE" || w == "PROVIDE_HIDDEN" || w == "HIDDEN") {
      script_.statements.emplace_back(provide(w, t.line));
      end_statement();
    } else {
      script_.statements.emplace_back(assignment_after(w, t.line));
      end_statement();
    }
  }

  void memory() {
    expect("{");
    for (;;) {
      script_token t = next(true);
      if (t.what == tk::punct && t.text == "}") break;
      if (t.what != tk::name) fail("syntax error in MEMORY before " + describe(t), t.line);
      script_region r;
      r.name = t.text;
      if (accept("(")) {
        // Read in pattern mode, where "!" is a name character, so "rx!w" arrives as one word.
        script_token attrs = next(true);
        if (attrs.what != tk::name) fail("syntax error in region attributes", attrs.line);
        r.attributes = attrs.text;
        expect(")");
      }
      expect(":");
      std::string key = name(false);
      if (key != "ORIGIN" && key != "org" && key != "o") fail("expected ORIGIN in MEMORY, not `" + key + "'", t.line);
      expect("=");
      // Ends at the comma without extra care, since "," has no precedence level.
      r.origin = expression();
      expect(",");
      key = name(false);
      if (key != "LENGTH" && key != "len" && key != "l") fail("expected LENGTH in MEMORY, not `" + key + "'", t.line);
      expect("=");
      r.length = expression();
      // The list holds the regions of all files read so far, so a clash with an included file is
      // found too. The new region is added after the search and cannot match itself.
      for (const script_region& other : script_.regions)
        if (other.name == r.name) fail("region `" + r.name + "' is defined twice", t.line);
      script_.regions.push_back(std::move(r));
    }
  }

  void sections() {
    // Set before anything is read, so an empty "SECTIONS { }" counts as well.
    script_.has_sections = true;
    expect("{");
    for (;;) {
      // Pattern mode lets a section name such as "/DISCARD/" arrive as one word.
      script_token t = next(true);
      if (t.what == tk::punct && t.text == "}") break;
      if (t.what == tk::punct && t.text == ";") continue;
      if (t.what != tk::name && t.what != tk::string) fail("syntax error in SECTIONS before " + describe(t), t.line);
      const std::string& w = t.text;
      if (w == "ENTRY") {
        expect("(");
        script_.entry = name(true);
        expect(")");
      } else if (w == "INCLUDE") {
        include(t.line);
      } else if (w == "PROVIDE" || w == "PROVIDE_HIDDEN" || w == "HIDDEN") {
        script_.statements.emplace_back(provide(w, t.line));
        end_statement();
      } else if (is_assignment_op(peek(true))) {
        // Only the token after the word tells the two forms apart: "x = ..." is an assignment,
        // while ".text :" or ".text 0x1000 :" opens an output section.
        script_.statements.emplace_back(assignment_after(w, t.line));
        end_statement();
      } else {
        script_.statements.emplace_back(output_section(w, t.line));
      }
    }
  }

  script_output_section output_section(const std::string& section_name, int line) {
    script_output_section s;
    s.name = section_name;
    s.file = lex_.file();
    s.line = line;
    if (!(peek().what == tk::punct && peek().text == ":")) {
      // "(NOLOAD)" or an address expression, then possibly the type.
      script_token t = peek();
      bool type_next = false;
      if (t.what == tk::punct && t.text == "(") {
        // Look past "(" for a type keyword.
        script_lexer probe = lex_;
        // Telling a type from an address takes three tokens and peek() gives one, so a copy of the
        // lexer reads ahead and lex_ stays where it is. "(NOLOAD)" is a type; "(0x1000)" and
        // "(NOLOAD + 4)" are read as addresses. An error met by the copy is not reported here but
        // comes up again when lex_ reads the same text.
        probe.next(false);
        script_token kw = probe.next(false);
        script_token close = probe.next(false);
        type_next = kw.what == tk::name && close.what == tk::punct && close.text == ")" &&
                    (kw.text == "NOLOAD" || kw.text == "COPY" || kw.text == "INFO" ||
                     kw.text == "DSECT" || kw.text == "OVERLAY");
      }
      // An address may still be followed by a type, as in "0x1000 (NOLOAD) :", so the test for "("
      // below runs in both cases.
      if (!type_next) s.address = expression();
      if (accept("(")) {
        std::string type = name(false);
        // The other type words are accepted without effect.
        if (type == "NOLOAD") s.noload = true;
        expect(")");
      }
    }
    expect(":");
    for (;;) {
      script_token t = peek();
      if (t.what == tk::name && t.text == "AT") {
        next();
        expect("(");
        s.load_address = expression();
        expect(")");
      } else if (t.what == tk::name && (t.text == "ALIGN" || t.text == "SUBALIGN")) {
        next();
        expect("(");
        expr_ptr e = expression();
        expect(")");
        // SUBALIGN has its expression parsed and then dropped.
        if (t.text == "ALIGN") s.align = std::move(e);
      } else {
        break;
      }
    }
    expect("{");
    for (;;) {
      script_token t = next(true);
      if (t.what == tk::punct && t.text == "}") break;
      if (t.what == tk::punct && t.text == ";") continue;
      if (t.what != tk::name && t.what != tk::string) fail("syntax error in output section " + s.name + " before " + describe(t), t.line);
      section_command(s, t);
    }
    // Takes the parts after the brace in any order, as in "} > ram AT > rom = 0xff". A token that
    // fits none of them has only been peeked at, so it is still there for sections() to read as
    // the next statement.
    for (;;) {
      script_token t = peek(true);
      if (t.what == tk::punct && t.text == ">") {
        next(true);
        s.region = name(true);
      } else if (t.what == tk::name && t.text == "AT") {
        next(true);
        // The AT(...) form with an address is taken only before the opening brace; here AT must
        // name a region.
        expect(">", true);
        s.load_region = name(true);
      } else if (t.what == tk::punct && t.text == "=") {
        next(true);
        s.fill = expression();
      } else if (t.what == tk::punct && t.text == ",") {
        next(true);
      } else if (t.what == tk::punct && t.text == ":") {
        next(true);
        name(true);  // program header names are accepted and not used
      } else {
        break;
      }
    }
    return s;
  }

  // `t` has already been consumed and is either a keyword or the start of a file pattern.
  // CREATE_OBJECT_SYMBOLS and CONSTRUCTORS add no statement; without their empty branch they would
  // be taken for file patterns.
  void section_command(script_output_section& s, const script_token& t) {
    const std::string& w = t.text;
    if (w == "KEEP") {
      expect("(", true);
      script_token inner = next(true);
      if (inner.what != tk::name) fail("syntax error in KEEP before " + describe(inner), inner.line);
      std::string pattern = inner.text;
      while (lex_.take_glued(':')) pattern += ":" + name(true);
      // For "KEEP(*(.init))" the pattern is "*"; input_spec() reads "(.init)" and leaves the last
      // ")" for the expect() below.
      script_input in = input_spec(pattern);
      in.keep = true;
      expect(")", true);
      s.statements.emplace_back(std::move(in));
    } else if (w == "BYTE" || w == "SHORT" || w == "LONG" || w == "QUAD") {
      // Has its own message, since the word would otherwise pass for a file pattern.
      if (w == "QUAD") fail("QUAD does not fit a 32-bit target", t.line);
      script_data d;
      d.size = w == "BYTE" ? 1 : w == "SHORT" ? 2 : 4;
      expect("(");
      d.value = expression();
      expect(")");
      s.statements.emplace_back(std::move(d));
    } else if (w == "FILL") {
      script_fill f;
      expect("(");
      f.value = expression();
      expect(")");
      s.statements.emplace_back(std::move(f));
    } else if (w == "PROVIDE" || w == "PROVIDE_HIDDEN" || w == "HIDDEN") {
      s.statements.emplace_back(provide(w, t.line));
      end_statement();
    } else if (w == "CREATE_OBJECT_SYMBOLS" || w == "CONSTRUCTORS") {
    } else if (is_assignment_op(peek(true))) {
      s.statements.emplace_back(assignment_after(w, t.line));
      end_statement();
    } else {
      // The peek for an assignment has put the position back to the end of this word, so
      // take_glued() still finds a colon that touches it.
      std::string pattern = w;
      // "archive:member" names a member of an archive.
      while (lex_.take_glued(':')) pattern += ":" + name(true);
      s.statements.emplace_back(input_spec(pattern));
    }
  }

  // A file pattern (already read) and its optional section list.
  script_input input_spec(std::string file_pattern) {
    script_input in;
    auto sorted = [](const std::string& w) {
      return w == "SORT" || w == "SORT_BY_NAME" || w == "SORT_BY_ALIGNMENT" || w == "SORT_NONE";
    };
    if (sorted(file_pattern)) {
      // SORT(pattern): the files are taken in command-line order.
      expect("(", true);
      // "SORT(*.o)(.text)" leaves "*.o" as the file pattern, and the section list follows as
      // usual.
      file_pattern = name(true);
      expect(")", true);
    }
    if (file_pattern == "EXCLUDE_FILE") {
      // Reads up to the ")", then the actual file pattern: "EXCLUDE_FILE(a.o b.o) *" gives two
      // exclusions and "*". A missing ")" cannot loop forever, because name() fails at the end of
      // the script.
      expect("(", true);
      while (!accept(")", true)) in.exclude_files.push_back(name(true));
      file_pattern = name(true);
    }
    in.file_pattern = file_pattern;
    // Without a list section_patterns stays empty, which stands for every section of the file.
    if (!accept("(", true)) return in;
    for (;;) {
      script_token t = next(true);
      if (t.what == tk::punct && t.text == ")") break;
      if (t.what == tk::punct && t.text == ",") continue;
      if (t.what != tk::name && t.what != tk::string) fail("syntax error in section list before " + describe(t), t.line);
      if (sorted(t.text)) {
        // The flag, like exclude_files, belongs to the whole statement and not to a single
        // pattern. SORT_BY_ALIGNMENT and SORT_NONE are accepted but leave it unset.
        if (t.text == "SORT" || t.text == "SORT_BY_NAME") in.sort_by_name = true;
        expect("(", true);
        in.section_patterns.push_back(name(true));
        expect(")", true);
      } else if (t.text == "EXCLUDE_FILE") {
        expect("(", true);
        while (!accept(")", true)) in.exclude_files.push_back(name(true));
      } else {
        in.section_patterns.push_back(t.text);
      }
    }
    // "*()" has to be refused, because an empty list already means every section.
    if (in.section_patterns.empty()) fail("empty section list for " + file_pattern);
    return in;
  }

  script_lexer lex_;
  // Counts the open expression() and unary() calls together.
  int expr_depth_ = 0;
  link_script& script_;
  const std::vector<std::string>& search_dirs_;
  // 0 for the script given to parse_script(), one more for each level of INCLUDE.
  int depth_;
};

}  // namespace

// On failure `script` keeps what was read before the error, so a caller should not go on to use
// it.
bool parse_script(const std::string& text, const std::string& file_name, link_script& script,
                  const std::vector<std::string>& search_dirs) {
  parser p(text, file_name, script, search_dirs, 0);
  return p.run();
}

bool parse_script_file(const std::string& path, link_script& script,
                       const std::vector<std::string>& search_dirs) {
  std::vector<unsigned char> image;
  std::string error;
  if (!read_whole_file(path, image, error)) {
    diag_error("cannot open linker script file %s: %s", path.c_str(), error.c_str());
    return false;
  }
  std::string text(image.begin(), image.end());
  return parse_script(text, path, script, search_dirs);
}

// `star` is the last "*" seen and `mark` the place in the text where its match ends. On a mismatch
// that star takes one more character and matching resumes behind it. For "*.o" and "a.o.o" the
// first ".o" uses up the pattern with text left over, so the star grows until it covers "a.o".
// Going back to earlier stars is not needed. "*" and "?" match "/" like any other character.
bool pattern_match(std::string_view pattern, std::string_view text) {
  // Iterative wildcard match with backtracking to the last star.
  std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '[') {
      std::size_t close = pattern.find(']', p + 1);
      if (close != std::string_view::npos) {
        bool negate = p + 1 < close && (pattern[p + 1] == '!' || pattern[p + 1] == '^');
        bool hit = false;
        for (std::size_t i = p + 1 + (negate ? 1 : 0); i < close; ++i) {
          // A range needs an end before the "]", so in "[a-]" the "-" stands for itself. The
          // loop's own step completes the skip over the three characters.
          if (i + 2 < close && pattern[i + 1] == '-') {
            if (text[t] >= pattern[i] && text[t] <= pattern[i + 2]) hit = true;
            i += 2;
          } else if (pattern[i] == text[t]) {
            hit = true;
          }
        }
        // A set consumes exactly one character; if it does not match, control falls through to the
        // retry with the last star.
        if (hit != negate) {
          p = close + 1;
          ++t;
          continue;
        }
      } else if (text[t] == '[') {
        // With no closing "]" the "[" is an ordinary character.
        ++p;
        ++t;
        continue;
      }
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
      continue;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
      continue;
    }
    if (star == std::string_view::npos) return false;
    p = star + 1;
    t = ++mark;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The text is used up here and trailing stars, which can match nothing, are skipped. Anything
  // left means failure: "a?" does not match "a".
  return p == pattern.size();
}
