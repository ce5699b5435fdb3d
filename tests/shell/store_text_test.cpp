// The text of a store file, as the store reads it (parseJsonText) and writes it (storeFileText).
#include <gtest/gtest.h>

#include <string>

#include "shell/json_text.h"
#include "shell/store_writer.h"

namespace growdeck {
namespace {

using nlohmann::json;

TEST(StoreFileText, TwoSpacesMembersInByteOrderAndAFinalNewline) {
  const auto store = json::parse(R"({"b": {"z": [1, 2.5, 3.0], "a": "x"}, "B": null, "a": true, "c": {}})");
  // Members come in byte order, so "B" precedes "a". 3.0 keeps its decimal point, and an empty
  // object stays on one line.
  EXPECT_EQ(storeFileText(store),
            "{\n"
            "  \"B\": null,\n"
            "  \"a\": true,\n"
            "  \"b\": {\n"
            "    \"a\": \"x\",\n"
            "    \"z\": [\n"
            "      1,\n"
            "      2.5,\n"
            "      3.0\n"
            "    ]\n"
            "  },\n"
            "  \"c\": {}\n"
            "}\n");
  // The written text parses back to an equal value.
  EXPECT_EQ(parseJsonText(storeFileText(store)), store);
}

// A stray string that is not UTF-8 would otherwise stop every later save.
TEST(StoreFileText, BytesThatAreNotUtf8AreReplacedAndTheRestKept) {
  const json store = {{"name", std::string("ab\xff") + "c"}, {"n", 1}};
  // The 0xff byte becomes the three bytes of U+FFFD, and the "c" after it is kept.
  EXPECT_EQ(storeFileText(store),
            "{\n  \"n\": 1,\n  \"name\": \"ab\xef\xbf\xbd"
            "c\"\n}\n");
}

TEST(ParseJsonText, RejectsTooDeepNestingAndBrokenTextButNotBracketsInStrings) {
  // Unclosed and closed nesting 100000 deep both fail.
  EXPECT_FALSE(parseJsonText(std::string(100000, '[')).has_value());
  EXPECT_FALSE(parseJsonText(std::string(100000, '[') + std::string(100000, ']')).has_value());
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  // Exactly kMaxJsonNesting levels parse; one more fails.
  EXPECT_TRUE(parseJsonText(nested(kMaxJsonNesting)).has_value());
  EXPECT_FALSE(parseJsonText(nested(kMaxJsonNesting + 1)).has_value());
  // Brackets and an escaped quote inside a string do not count as nesting.
  EXPECT_TRUE(parseJsonText("{\"a\": \"" + std::string(1000, '[') + "\\\"[\"}").has_value());
  // All of these fail: empty text, cut-off objects, a trailing comma, a partial literal, a string
  // that is not UTF-8, and two values in a row.
  for (const char* broken : {"", "{", "{\"a\":}", "[1,]", "nul", "\"\xff\"", "{} {}"}) {
    EXPECT_FALSE(parseJsonText(broken).has_value()) << broken;
  }
}

}  // namespace
}  // namespace growdeck
