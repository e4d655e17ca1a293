/*
 * Tests the JSON-RPC reading and writing helpers. read_request accepts a request either as an
 * object with named fields or as a four-element array in field order. On failure it reports
 * whether the text was not JSON at all or was JSON but not a request, and keeps any id it could
 * read so an error response can echo it. read_tool_call_params reads a tool call's name and
 * arguments in the same two forms, with a plain message on failure. write_notification and
 * write_response produce compact text with the envelope keys in a fixed order and the object keys
 * inside values sorted.
 */
#include "burrowcast/jrpc.hpp"

#include <gtest/gtest.h>

namespace burrowcast {
namespace {

using Kind = RequestReadError::Kind;

TEST(ReadRequestTest, AcceptsTheObjectAndArrayForms) {
  // params and id are compared as compact JSON, which sorts keys: {"b":2,"a":1} becomes
  // {"a":1,"b":2}.
  struct Case {
    std::string payload;
    std::string method;
    std::optional<std::string> params;  // compact JSON
    std::string id;                     // compact JSON
  };
  // Unknown keys are ignored and any key order is accepted, as is whitespace around the payload
  // and a jsonrpc of "1.0". A null params reads as absent, while a null id stays the value null.
  const Case cases[] = {
      {R"({"jsonrpc":"2.0","method":"tools/list","id":1})", "tools/list", std::nullopt, "1"},
      {R"( {"id":"a","params":{"b":2,"a":1},"extra":[1],"method":"m","jsonrpc":"1.0"} )", "m", R"({"a":1,"b":2})", R"("a")"},
      {R"({"jsonrpc":"2.0","method":"m","params":null,"id":null})", "m", std::nullopt, "null"},
      {R"(["2.0","tools/call",{"name":"x"},{"k":[true]}])", "tools/call", R"({"name":"x"})", R"({"k":[true]})"},
      {"[\"2.0\",\"m\",null,7]\n\t", "m", std::nullopt, "7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    auto request = read_request(c.payload);
    ASSERT_TRUE(request.is_ok()) << request.error().message;
    EXPECT_EQ(request.value().method, c.method);
    // Absent params compare as nullopt; present ones compare by their compact text.
    EXPECT_EQ(request.value().params ? std::optional(compact_json(*request.value().params)) : std::nullopt, c.params);
    EXPECT_EQ(compact_json(request.value().id), c.id);
  }
}

TEST(ReadRequestTest, RefusesWhatIsNotARequestAndKeepsAnIdToEcho) {
  struct Case {
    std::string payload;
    Kind kind;
    std::string message;            // exact, or a prefix for the JSON reader's own texts
    std::optional<std::string> id;  // compact JSON
  };
  // The id is kept whenever it can be read, even when the request is refused: a duplicate id keeps
  // the later value 2, and a five-element array still gives its fourth element 1. Trailing text
  // and an invalid UTF-8 byte are refused as not JSON.
  const Case cases[] = {
      {R"({"jsonrpc":"2.0","method":"m"})", Kind::NotRequest, "missing field `id`", std::nullopt},
      {R"({"jsonrpc":"2.0","id":3})", Kind::NotRequest, "missing field `method`", "3"},
      {R"({"method":"m","id":3})", Kind::NotRequest, "missing field `jsonrpc`", "3"},
      {R"({"jsonrpc":"2.0","method":5,"id":"x"})", Kind::NotRequest, "invalid type: integer `5`, expected a string", R"("x")"},
      {R"({"jsonrpc":"2.0","method":"m","id":1,"id":2})", Kind::NotRequest, "duplicate field `id`", "2"},
      {R"(["2.0","m",null])", Kind::NotRequest, "invalid length 3, expected struct Request with 4 elements", std::nullopt},
      {R"(["2.0","m",null,1,2])", Kind::NotRequest, "invalid length 5, expected fewer elements in array", "1"},
      {R"("tools/list")", Kind::NotRequest, R"(invalid type: string "tools/list", expected struct Request)", std::nullopt},
      {"1.5", Kind::NotRequest, "invalid type: floating point `1.5`, expected struct Request", std::nullopt},
      {"", Kind::NotJson, "parse error", std::nullopt},
      {R"({"jsonrpc":"2.0","method":"m","id":1} x)", Kind::NotJson, "parse error", std::nullopt},
      {"{\"jsonrpc\":\"2.0\",\"method\":\"m\xFF\",\"id\":1}", Kind::NotJson, "parse error", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    auto request = read_request(c.payload);
    ASSERT_FALSE(request.is_ok());
    const RequestReadError& error = request.error();
    EXPECT_EQ(error.kind, c.kind);
    // For NotJson only the start of the message is compared, because the rest is the JSON reader's
    // own text; rfind(prefix, 0) == 0 tests that the message starts with the prefix.
    if (c.kind == Kind::NotJson) EXPECT_EQ(error.message.rfind(c.message, 0), 0u) << error.message;
    else EXPECT_EQ(error.message, c.message);
    // nullopt means no id could be recovered to echo.
    EXPECT_EQ(error.id ? std::optional(compact_json(*error.id)) : std::nullopt, c.id);
  }
}

TEST(ReadToolCallParamsTest, ReadsBothFormsAndNamesWhatDoesNotFit) {
  // The extra key "other" is ignored, and the key order does not matter.
  auto call = read_tool_call_params(Json::parse(R"({"arguments":{"k":1},"name":"latest_tools","other":0})"));
  ASSERT_TRUE(call.is_ok());
  EXPECT_EQ(call.value().name, "latest_tools");
  EXPECT_EQ(Json(call.value().arguments), Json::parse(R"({"k":1})"));
  // The array form is name, then arguments.
  ASSERT_TRUE(read_tool_call_params(Json::parse(R"(["latest_tools",{}])")).is_ok());

  // arguments must be an object, so an array or null is refused. The array form needs exactly two
  // elements, and its first must be a string.
  const std::pair<std::string, std::string> refusals[] = {
      {R"({"name":"latest_tools"})", "missing field `arguments`"},
      {R"({"arguments":{}})", "missing field `name`"},
      {R"(true)", "invalid type: boolean `true`, expected struct ToolCallParams"},
      {R"("x")", R"(invalid type: string "x", expected struct ToolCallParams)"},
      {R"({"name":5,"arguments":{}})", "invalid type: integer `5`, expected a string"},
      {R"({"name":"x","arguments":[1]})", "invalid type: sequence, expected a map"},
      {R"({"name":"x","arguments":null})", "invalid type: null, expected a map"},
      {R"(["x"])", "invalid length 1, expected struct ToolCallParams with 2 elements"},
      {R"([])", "invalid length 0, expected struct ToolCallParams with 2 elements"},
      {R"(["x",{},3])", "invalid length 3, expected fewer elements in array"},
      {R"([{},{}])", "invalid type: map, expected a string"},
  };
  for (const auto& [params, text] : refusals) {
    SCOPED_TRACE(params);
    auto refused = read_tool_call_params(Json::parse(params));
    ASSERT_FALSE(refused.is_ok());
    // Unlike read_request, the error here is only the message text, with no kind or id.
    EXPECT_EQ(refused.error(), text);
  }
}

TEST(WriteMessageTest, NotificationKeepsItsKeyOrderAndSortsTheKeysInsideParams) {
  // Absent params are written as null, not left out.
  EXPECT_EQ(write_notification({"2.0", "burrowcast/ledgerline/new", std::nullopt}),
            R"({"jsonrpc":"2.0","method":"burrowcast/ledgerline/new","params":null})");
  // The envelope keeps the order jsonrpc, method, params, while the keys inside params are sorted
  // at every depth.
  EXPECT_EQ(write_notification({"2.0", "m", Json::parse(R"({"z":1,"b":{"y":2,"a":3}})")}),
            R"({"jsonrpc":"2.0","method":"m","params":{"b":{"a":3,"y":2},"z":1}})");
  // Quotes, backslashes and control characters escaped; non-ASCII as UTF-8; invalid UTF-8 as U+FFFD.
  EXPECT_EQ(write_notification({"2.0", "m", Json("a\"b\\c\n\x01 é \xFF")}),
            "{\"jsonrpc\":\"2.0\",\"method\":\"m\",\"params\":\"a\\\"b\\\\c\\n\\u0001 é \xEF\xBF\xBD\"}");
}

TEST(WriteMessageTest, ResponseHasExactlyOneOfResultAndErrorAndAlwaysAnId) {
  // The result or the error comes between jsonrpc and id, and whichever one is absent is left out.
  EXPECT_EQ(write_response({"2.0", Json::parse(R"({"b":1,"a":2})"), std::nullopt, Json("x")}),
            R"({"jsonrpc":"2.0","result":{"a":2,"b":1},"id":"x"})");
  // A nullptr id is written as null, and absent error data is written as null too.
  EXPECT_EQ(write_response({"2.0", std::nullopt, Error{-32601, "Method not found", std::nullopt}, nullptr}),
            R"({"jsonrpc":"2.0","error":{"code":-32601,"message":"Method not found","data":null},"id":null})");
  EXPECT_EQ(write_response({"2.0", std::nullopt, Error{-32602, "Invalid params", Json("d")}, Json::parse(R"({"b":[],"a":1})")}),
            R"({"jsonrpc":"2.0","error":{"code":-32602,"message":"Invalid params","data":"d"},"id":{"a":1,"b":[]}})");
}

TEST(DebugFormTest, RequestAndErrorShowTheirFieldsInOrder) {
  // Absent params show as None; present ones show as Some around their compact JSON.
  EXPECT_EQ(platform::debug_string(read_request(R"({"jsonrpc":"2.0","method":"tools/list","id":1})").value()),
            R"(Request { jsonrpc: "2.0", method: "tools/list", params: None, id: 1 })");
  EXPECT_EQ(platform::debug_string(read_request(R"(["2.0","m",{"a":"q"},"i"])").value()),
            R"(Request { jsonrpc: "2.0", method: "m", params: Some({"a":"q"}), id: "i" })");
  // The quote inside the message is escaped in the debug form.
  EXPECT_EQ(platform::debug_string(Error{-32602, "Unknown tool: x\"y", std::nullopt}),
            R"(Error { code: -32602, message: "Unknown tool: x\"y", data: None })");
}

}  // namespace
}  // namespace burrowcast
