/*
 * Tests JSON-RPC frame handling and the tool registry end to end, feeding raw payloads to
 * answer_frame on the global registry and comparing the response byte for byte, or the lines it
 * writes to standard error. Expected listings are spelled out by hand rather than built from the
 * registry, so a change in description text, key order or escaping makes a test fail. Cases cover
 * exact method matching, id echoing, parse errors, number overflow, the nesting limit, duplicate
 * keys, both params forms, nested run_latest_tool calls, run-time tool order and tool failures
 * reported as results.
 */
#include "burrowcast/dispatcher.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "burrowcast/frame_handler.hpp"

namespace burrowcast {
namespace {

// The descriptions as JSON string bodies, written out here independently of the code.
constexpr std::string_view kLatestToolsDescription =
    R"(Discovers the latest tools available at runtime.\n        Some agents cache tools on startup and may not )"
    R"(have an up-to-date list when tools\n        are added or removed during a session.  This tool lists the tools )"
    R"(that are current available\n        at the time of the call, which may be more up-to-date than the cached )"
    R"(tools.\n\n        To run a tool discovered by this tool, use the `run_latest_tool` tool.)";
// Ends with an escaped newline and eight spaces, which must match exactly.
constexpr std::string_view kRunLatestToolDescription =
    R"(Runs a tool discovered by the `latest_tools` tool.\n\n        This tool may be able to run tools that were )"
    R"(added after the agent started.\n        )";

// The compact listing exactly as the handler writes it, with keys in sorted order (description,
// inputSchema, name; params before tool_name), so it is compared as text, not parsed.
std::string tools_list_result() {
  return std::string(R"({"tools":[{"description":")") + std::string(kLatestToolsDescription) +
         R"(","inputSchema":{"properties":{},"required":[],"type":"object"},"name":"latest_tools"},)"
         R"({"description":")" +
         std::string(kRunLatestToolDescription) +
         R"(","inputSchema":{"properties":{"params":{"description":"Parameters for the tool","type":"object"},)"
         R"("tool_name":{"description":"Name of the tool to run","type":"string"}},"required":["tool_name"],)"
         R"("type":"object"},"name":"run_latest_tool"}]})";
}

// The listing text of "latest_tools": reader's key order, properties in any order.
Json latest_tools_text() {
  // Parsed into Json, so equality with a tool's output holds whatever order the keys were written
  // in.
  return Json::parse(std::string(R"({"tools":[{"name":"latest_tools","description":")") +
                     std::string(kLatestToolsDescription) +
                     R"(","inputSchema":{"type":"object","properties":{},"required":[]}},{"name":"run_latest_tool",)"
                     R"("description":")" +
                     std::string(kRunLatestToolDescription) +
                     R"(","inputSchema":{"type":"object","properties":{"tool_name":{"type":"string","description":)"
                     R"("Name of the tool to run"},"params":{"type":"object","description":"Parameters for the tool"}},)"
                     R"("required":["tool_name"]}}]})");
}

std::string answer(std::string_view payload) { return answer_frame(ToolRegistry::global(), payload).value_or("<none>"); }

// What answering `payload` writes to standard error.
std::string lines_of(std::string_view payload) {
  ::testing::internal::CaptureStderr();
  (void)answer_frame(ToolRegistry::global(), payload);
  // Capture starts before the call and is collected after it; the response itself is discarded.
  return ::testing::internal::GetCapturedStderr();
}

// Whether `text` holds a control character (C0, DEL, or C1 as UTF-8) other than its line ends.
bool has_control_character(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    // Line feeds separate the log lines and are allowed; a carriage return still counts.
    if (byte == '\n') continue;
    if (byte < 0x20 || byte == 0x7F) return true;
    // 0xC2 followed by a byte whose top three bits are 100 (0x80 to 0x9F) is the UTF-8 form of
    // U+0080 to U+009F.
    if (byte == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80) return true;
  }
  return false;
}

// A tool server must not be able to write to the user's terminal through the lines that quote it:
// every line keeps its control characters escaped, whichever line quotes them.
TEST(FrameHandlerTest, LinesThatQuoteTheServerShowItsControlCharactersEscaped) {
  // The first payload is not JSON at all; the rest are JSON whose method, id or repeated keys
  // carry raw or escaped control characters.
  struct Case {
    std::string payload;
    std::vector<std::string> shown;  // each printed whole, on its own line
  } cases[] = {
      {"\x1b]0;owned\x07\x1b[31mred\rok\nfatal stop on thread main",
       {"ip: received bidi message: \\u{1b}]0;owned\\u{7}\\u{1b}[31mred\\rok\\nfatal stop on thread main",
        "ip: received a message that is not JSON: "}},
      // Raw DEL and NEL are valid inside JSON strings; ESC and NUL arrive as JSON escapes.
      {"{\"jsonrpc\":\"2.0\",\"method\":\"m\x7f\u0085\\u001b\\u0000\",\"id\":\"i\x7f\u0085\"}",
       {"ip: received bidi message: {\"jsonrpc\":\"2.0\",\"method\":\"m\\u{7f}\\u{85}\\u001b\\u0000\",\"id\":\"i\\u{7f}\\u{85}\"}",
        "ip: received request: Request { jsonrpc: \"2.0\", method: \"m\\u{7f}\\u{85}\\u{1b}\\0\", params: None, "
        "id: \"i\\u{7f}\\u{85}\" }",
        "ip: sending response {\"jsonrpc\":\"2.0\",\"error\":{\"code\":-32601,\"message\":\"Method not found\","
        "\"data\":null},\"id\":\"i\\u{7f}\\u{85}\"}"}},
      {"{\"jsonrpc\":\"2.0\",\"method\":\"m\",\"\u0085\":1,\"\u0085\":2,\"id\":3}",
       {"ip: received a message that is not a request: duplicate field `\\u{85}`"}},
      {"{\"jsonrpc\":\"2.0\",\"method\":\"m\",\"\u009b\":1,\"\u009b\":2}",
       {"ip: ignoring a message without an id that is not a request: duplicate field `\\u{9b}`"}},
      // Ordinary text, non-ASCII included, stays as it came.
      {R"({"jsonrpc":"2.0","method":"tools/é ✓","id":1})",
       {R"(ip: received bidi message: {"jsonrpc":"2.0","method":"tools/é ✓","id":1})",
        R"(ip: received request: Request { jsonrpc: "2.0", method: "tools/é ✓", params: None, id: 1 })"}},
  };
  for (const Case& c : cases) {
    // Labels each failure with the case's payload.
    SCOPED_TRACE(platform::debug_string(c.payload));
    std::string lines = lines_of(c.payload);
    EXPECT_FALSE(has_control_character(lines)) << lines;
    // Each line starts after a line feed, and the loop ends when start reaches the size, which
    // needs the capture to end with a line feed (npos + 1 would wrap to 0).
    for (size_t start = 0; start < lines.size(); start = lines.find('\n', start) + 1) {
      // A quoted newline left unescaped would start a line without the prefix, so this also checks
      // that line breaks are escaped.
      EXPECT_EQ(lines.compare(start, 4, "ip: "), 0) << "a line of its own: " << lines.substr(start);
    }
    for (const std::string& line : c.shown) {
      // Prefixing both sides with a line feed anchors the match to a line start, so the first line
      // can match and no line matches mid-line.
      EXPECT_NE(("\n" + lines).find("\n" + line), std::string::npos) << line << "\nnot in\n" << lines;
    }
  }
}

// tools/list ignores params, so any object there still yields the full listing.
TEST(DispatcherTest, ToolsListAnswersTheExactListingWithOrWithoutParams) {
  EXPECT_EQ(answer(R"({"jsonrpc":"2.0","method":"tools/list","id":1})"),
            R"({"jsonrpc":"2.0","result":)" + tools_list_result() + R"(,"id":1})");
  EXPECT_EQ(answer(R"({"jsonrpc":"2.0","method":"tools/list","params":{"x":1},"id":1})"),
            R"({"jsonrpc":"2.0","result":)" + tools_list_result() + R"(,"id":1})");
}

TEST(DispatcherTest, EchoesTheIdWithItsType) {
  // Numbers, strings, objects and null each come back as the same text, so the id is copied with
  // its type, not converted.
  for (std::string id : {"7", "-2.5", R"("seven")", R"({"a":[1,{"b":null}]})", "null"}) {
    SCOPED_TRACE(id);
    std::string response = answer(R"({"jsonrpc":"2.0","method":"nope","id":)" + id + "}");
    // -32601 is the JSON-RPC Method not found code; an absent data is written as null.
    EXPECT_EQ(response, R"({"jsonrpc":"2.0","error":{"code":-32601,"message":"Method not found","data":null},"id":)" + id + "}");
  }
}

TEST(DispatcherTest, ErrorResponsesByteForByte) {
  // Method names match exactly, so case and a trailing space both miss; tools/call with missing or
  // null params, or without arguments, is -32602.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"jsonrpc":"2.0","method":"Tools/list","id":1})",
       R"({"jsonrpc":"2.0","error":{"code":-32601,"message":"Method not found","data":null},"id":1})"},
      {R"({"jsonrpc":"2.0","method":"tools/list ","id":1})",
       R"({"jsonrpc":"2.0","error":{"code":-32601,"message":"Method not found","data":null},"id":1})"},
      {R"({"jsonrpc":"2.0","method":"tools/call","id":2})",
       R"({"jsonrpc":"2.0","error":{"code":-32602,"message":"Invalid params","data":"No parameters provided"},"id":2})"},
      {R"({"jsonrpc":"2.0","method":"tools/call","params":null,"id":2})",
       R"({"jsonrpc":"2.0","error":{"code":-32602,"message":"Invalid params","data":"No parameters provided"},"id":2})"},
      {R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"latest_tools"},"id":3})",
       R"({"jsonrpc":"2.0","error":{"code":-32602,"message":"Invalid params","data":"missing field `arguments`"},"id":3})"},
      {R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"Latest_tools","arguments":{}},"id":4})",
       R"({"jsonrpc":"2.0","error":{"code":-32602,"message":"Unknown tool: Latest_tools","data":null},"id":4})"},
      // Not JSON: answered with id null. Not a request: answered when it carries an id.
      {R"({"jsonrpc":"2.0",)",
       R"({"jsonrpc":"2.0","error":{"code":-32700,"message":"Parse error","data":"parse error at line 1, column 18: )"
       R"(syntax error while parsing object key - unexpected end of input; expected string literal"},"id":null})"},
      {R"({"jsonrpc":"2.0","method":"tools/list","id":1,"id":5})",
       R"({"jsonrpc":"2.0","error":{"code":-32600,"message":"Invalid Request","data":"duplicate field `id`"},"id":5})"},
      {R"({"jsonrpc":"2.0","method":"burrowcast/other"})", "<none>"},
  };
  for (const auto& [request, response] : cases) {
    SCOPED_TRACE(request);
    EXPECT_EQ(answer(request), response);
  }
}

// The -32700 answer always carries id null, since an unparsed frame has no id to echo.
std::string parse_error(std::string_view data) {
  return R"({"jsonrpc":"2.0","error":{"code":-32700,"message":"Parse error","data":")" + std::string(data) + R"("},"id":null})";
}

TEST(DispatcherTest, NumbersBeyondTheRangeOfADoubleAreParseErrors) {
  // The same message appears whether the number is the whole payload, the id or deep in tool
  // arguments, so the whole frame is refused before dispatch.
  const std::string overflow = parse_error("number overflow parsing '1e309'");
  EXPECT_EQ(answer("1e309"), overflow);
  EXPECT_EQ(answer(R"({"jsonrpc":"2.0","method":"tools/list","id":1e309})"), overflow);
  EXPECT_EQ(answer(R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"latest_tools","arguments":{"n":1e309}},"id":1})"),
            overflow);
  EXPECT_EQ(answer(R"({"jsonrpc":"2.0","method":"tools/list","id":-1e400})"), parse_error("number overflow parsing '-1e400'"));
}

// The request's own object is the first level.
std::string nested_id(size_t levels) {
  // levels - 1 array pairs inside the request object make levels levels; levels 3 gives the id
  // [[]]. levels must be at least 1.
  return R"({"jsonrpc":"2.0","method":"nope","id":)" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
}

TEST(DispatcherTest, RefusesNestingPastTheLimitBeforeParsing) {
  const std::string too_deep = parse_error("arrays and objects nested deeper than 32 levels");
  // Exactly at the limit the request is still parsed and answered, echoing the nested id.
  EXPECT_EQ(answer(nested_id(kMaxJsonNesting)),
            R"({"jsonrpc":"2.0","error":{"code":-32601,"message":"Method not found","data":null},"id":)" +
                std::string(kMaxJsonNesting - 1, '[') + std::string(kMaxJsonNesting - 1, ']') + "}");
  // One level more is refused as a parse error with id null, although the frame is otherwise well
  // formed.
  EXPECT_EQ(answer(nested_id(kMaxJsonNesting + 1)), too_deep);
  // An id of 750 nested arrays (a 1545-byte payload), objects too, and brackets left open.
  EXPECT_EQ(answer(R"({"jsonrpc":"2.0","method":"tools/list","id":)" + std::string(750, '[') + std::string(750, ']') + "}"),
            too_deep);
  // Forty nested objects, since depth counts objects and arrays alike.
  std::string objects;
  for (int i = 0; i < 40; ++i) objects += R"({"a":)";
  EXPECT_EQ(answer(objects + "1" + std::string(40, '}')), too_deep);
  // Unclosed brackets give the nesting error, not an end-of-input error, so depth is checked
  // before the parse.
  EXPECT_EQ(answer(std::string(10000, '[')), too_deep);
  // Brackets inside strings, escaped quotes included, are text.
  const std::string in_string = R"("\"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[")";
  // The unclosed run of brackets follows an escaped quote; if the depth scan lost track of where
  // the string ends, it would count them, and the id would not come back unchanged.
  EXPECT_EQ(answer(R"({"jsonrpc":"2.0","method":"nope","id":)" + in_string + "}"),
            R"({"jsonrpc":"2.0","error":{"code":-32601,"message":"Method not found","data":null},"id":)" + in_string + "}");
}

TEST(DispatcherTest, AKeyTwiceInToolCallParamsIsRefused) {
  // For tools/call any repeated params key is refused, named field or not, and in the positional
  // array form of the request too.
  const std::pair<std::string, std::string> cases[] = {
      {R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"nothing","name":"latest_tools","arguments":{}},"id":1})",
       R"({"jsonrpc":"2.0","error":{"code":-32602,"message":"Invalid params","data":"duplicate field `name`"},"id":1})"},
      {R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"latest_tools","arguments":{},"arguments":{"a":1}},"id":2})",
       R"({"jsonrpc":"2.0","error":{"code":-32602,"message":"Invalid params","data":"duplicate field `arguments`"},"id":2})"},
      {R"(["2.0","tools/call",{"other":1,"name":"latest_tools","arguments":{},"other":2},3])",
       R"({"jsonrpc":"2.0","error":{"code":-32602,"message":"Invalid params","data":"duplicate field `other`"},"id":3})"},
      // "tools/list" ignores its params, repeated keys and all.
      {R"({"jsonrpc":"2.0","method":"tools/list","params":{"a":1,"a":2},"id":4})",
       R"({"jsonrpc":"2.0","result":)" + tools_list_result() + R"(,"id":4})"},
  };
  for (const auto& [request, response] : cases) {
    SCOPED_TRACE(request);
    EXPECT_EQ(answer(request), response);
  }
  // Keys of other objects are not the params' keys: a repeated key in the arguments is the tool's
  // affair, and an object elsewhere in the request may repeat the params' keys.
  for (std::string request : {R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"latest_tools","arguments":{"a":1,"a":2}},"id":5})",
                              R"({"jsonrpc":"2.0","id":{"name":1,"name":2},"method":"tools/call","params":{"name":"latest_tools","arguments":{}}})",
                              R"(["2.0","tools/call",{"name":"latest_tools","arguments":{}},{"name":1,"name":2}])"}) {
    SCOPED_TRACE(request);
    // is_error false appears only when latest_tools ran, so none of these repeats was refused.
    EXPECT_NE(answer(request).find(R"("is_error":false)"), std::string::npos);
  }
}

TEST(DispatcherTest, ToolsCallRunsTheNamedToolInEitherParamsForm) {
  // The named-field object and the positional array of name then arguments must reach the same
  // tool.
  for (std::string params : {R"({"name":"latest_tools","arguments":{}})", R"(["latest_tools",{"ignored":1}])"}) {
    SCOPED_TRACE(params);
    // Calls read_request and handle_jrpc_request directly to inspect the structured Response;
    // value() assumes the frame reads as a request.
    Response response = handle_jrpc_request(read_request(R"({"jsonrpc":"2.0","method":"tools/call","params":)" + params + R"(,"id":9})").value());
    ASSERT_TRUE(response.result.has_value());
    EXPECT_FALSE(response.error.has_value());
    // Content objects are written with "text" before "type".
    std::string written = compact_json(*response.result);
    // rfind at position 0 is a starts-with check.
    EXPECT_EQ(written.rfind(R"({"content":[{"text":")", 0), 0u) << written;
    EXPECT_NE(written.find(R"(","type":"text"}],"is_error":false})"), std::string::npos) << written;
    // The listing arrives as JSON text inside the content item, so it is parsed and compared
    // ignoring key order.
    EXPECT_EQ(Json::parse((*response.result)["content"][0]["text"].get<std::string>()), latest_tools_text());
  }
}

// Runs a tool through "run_latest_tool" with the given params and answers the tool response.
ToolCallResponse run_latest(std::string params) {
  // Uses the global registry, which holds only the two built-ins.
  auto answer = ToolRegistry::global().call_tool_by_name(
      ToolCallParams{"run_latest_tool", Json::parse(params).get<JsonMap>()});
  EXPECT_TRUE(answer.is_ok());
  // The failure is already recorded above; an empty response lets the caller's comparison go on.
  return answer.is_ok() ? answer.value() : ToolCallResponse{};
}

TEST(BuiltinToolsTest, RunLatestToolRunsToolsByNameAndNests) {
  auto direct = ToolRegistry::global().call_tool_by_name(ToolCallParams{"latest_tools", {}});
  ASSERT_TRUE(direct.is_ok());
  ASSERT_EQ(direct.value().content.size(), 1u);
  EXPECT_EQ(Json::parse(direct.value().content[0]), latest_tools_text());
  EXPECT_FALSE(direct.value().is_error);

  // latest_tools ignores extra params of any type, and run_latest_tool can run itself with
  // identical output.
  EXPECT_EQ(run_latest(R"({"tool_name":"latest_tools"})"), direct.value());
  EXPECT_EQ(run_latest(R"({"tool_name":"latest_tools","params":[1,2]})"), direct.value());
  EXPECT_EQ(run_latest(R"({"tool_name":"run_latest_tool","params":{"tool_name":"latest_tools"}})"), direct.value());
}

TEST(BuiltinToolsTest, RunLatestToolReportsFailuresAsResults) {
  // A tool_name that is not a string counts as missing, and each failure comes back as a response
  // with is_error true, not as an Err.
  EXPECT_EQ(run_latest(R"({"tool_name":5})"), (ToolCallResponse{{"Missing required parameter: tool_name"}, true}));
  EXPECT_EQ(run_latest(R"({"params":{}})"), (ToolCallResponse{{"Missing required parameter: tool_name"}, true}));
  // An unknown inner tool shows as the Error's debug text, with data None for nullopt.
  EXPECT_EQ(run_latest(R"({"tool_name":"nothing"})"),
            (ToolCallResponse{{R"(Error calling tool: Error { code: -32602, message: "Unknown tool: nothing", data: None })"}, true}));
  // The inner failure reaches the server as a result, not as a protocol error.
  EXPECT_EQ(answer(R"({"jsonrpc":"2.0","method":"tools/call","params":{"name":"run_latest_tool","arguments":{"tool_name":"x"}},"id":1})"),
            R"({"jsonrpc":"2.0","result":{"content":[{"text":"Error calling tool: Error { code: -32602, message: \"Unknown tool: x\", )"
            R"(data: None }","type":"text"}],"is_error":true},"id":1})");
}

// A run-time tool that answers with its arguments, or fails when asked to.
class EchoTool final : public Tool {
 public:
  std::string_view name() const override { return "echo"; }
  std::string_view description() const override { return "Echoes"; }
  InputSchema input_schema() const override {
    // Two parameters are named text, and the second, required one is the one the listing keeps.
    return input_schema_object({{"text", "string", "first", false}, {"text", "string", "second", true}});
  }
  ToolCallResult call(JsonMap params) const override {
    // Any fail key, whatever its value, fails with two content strings.
    if (params.contains("fail")) return platform::Err{ToolFailure{{"failed", "twice"}}};
    // The content is the compact JSON of the arguments, for example {"a":1}.
    return ToolCallResponse{{compact_json(Json(params))}, false};
  }
};

TEST(ToolRegistryTest, RuntimeToolsComeFirstAndTheirFailuresAreResults) {
  std::vector<std::unique_ptr<Tool>> runtime;
  runtime.push_back(std::make_unique<EchoTool>());
  // Built locally, so the global registry keeps only the built-ins.
  ToolRegistry registry(std::move(runtime));

  std::vector<ToolInfo> tools = registry.gather_tools();
  ASSERT_EQ(tools.size(), 3u);
  EXPECT_EQ(tools[0].name, "echo");
  EXPECT_EQ(tools[1].name, "latest_tools");
  EXPECT_EQ(tools[2].name, "run_latest_tool");
  // A repeated parameter replaces the earlier one.
  EXPECT_EQ(tool_info_json(tools[0]).dump(),
            R"({"description":"Echoes","inputSchema":{"properties":{"text":{"description":"second","type":"string"}},)"
            R"("required":["text"],"type":"object"},"name":"echo"})");

  // run_latest_tool finds echo here, not in the global registry, because the built-ins hold the
  // registry that made them.
  auto echoed = registry.call_tool_by_name({"run_latest_tool", Json::parse(R"({"tool_name":"echo","params":{"a":1}})").get<JsonMap>()});
  EXPECT_EQ(echoed.value(), (ToolCallResponse{{R"({"a":1})"}, false}));
  auto failed = registry.call_tool_by_name({"echo", Json::parse(R"({"fail":true})").get<JsonMap>()});
  // The ToolFailure's strings keep their order and become a response with is_error set.
  EXPECT_EQ(failed.value(), (ToolCallResponse{{"failed", "twice"}, true}));
  auto listed = registry.call_tool_by_name({"latest_tools", {}});
  // latest_tools lists all three, the run-time tool included.
  EXPECT_EQ(Json::parse(listed.value().content[0])["tools"].size(), 3u);
}

}  // namespace
}  // namespace burrowcast
