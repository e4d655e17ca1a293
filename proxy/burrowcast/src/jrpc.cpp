#include "burrowcast/jrpc.hpp"

#include <functional>
#include <set>

namespace burrowcast {
namespace {

// Debug text of a JSON value: its compact JSON.
struct JsonDebug {
  const Json* value;
  void fmt(platform::DebugFormatter& f) const { f.write(compact_json(*value)); }
};

std::optional<JsonDebug> json_debug(const std::optional<Json>& value) {
  if (!value) return std::nullopt;
  return JsonDebug{&*value};
}

// The reader's words for a value it did not expect.
std::string describe(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "boolean `" + compact_json(value) + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer `" + compact_json(value) + "`";
    case Json::value_t::number_float: return "floating point `" + compact_json(value) + "`";
    case Json::value_t::string: return "string " + compact_json(value);
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    default: return "value";
  }
}

std::string invalid_type(const Json& found, std::string_view expected) {
  return "invalid type: " + describe(found) + ", expected " + std::string(expected);
}
std::string invalid_length(size_t length, std::string_view expected) {
  return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}
std::string missing_field(std::string_view key) { return "missing field `" + std::string(key) + "`"; }
std::string duplicate_field(std::string_view key) { return "duplicate field `" + std::string(key) + "`"; }

// The fields of a record read from a JSON object or a fixed-length array, checked one by one.
class RecordReader {
 public:
  RecordReader(const Json& source, std::string_view record_name, size_t field_count)
      : source_(source), record_name_(record_name), field_count_(field_count) {}

  std::optional<std::string> error;

  // Field `index` (object key `key`); absent gives nullptr. Shapes other than object and array
  // were refused before any field is read.
  const Json* field(size_t index, std::string_view key) {
    if (source_.is_object()) {
      auto found = source_.find(key);
      return found == source_.end() ? nullptr : &*found;
    }
    return index < source_.size() ? &source_[index] : nullptr;
  }

  void require_string(size_t index, std::string_view key, std::string& out) {
    const Json* value = field(index, key);
    if (error) return;
    if (!value) {
      fail_missing(key);
    } else if (!value->is_string()) {
      error = invalid_type(*value, "a string");
    } else {
      out = value->get<std::string>();
    }
  }

  // Once the fields are read: a missing object key, or an array of the wrong length.
  void fail_missing(std::string_view key) {
    if (source_.is_object()) {
      error = missing_field(key);
    } else {
      error = invalid_length(source_.size(), "struct " + std::string(record_name_) + " with " +
                                                 std::to_string(field_count_) + " elements");
    }
  }
  void check_no_extra_elements() {
    if (!error && source_.is_array() && source_.size() > field_count_) {
      error = invalid_length(source_.size(), "fewer elements in array");
    }
  }

 private:
  const Json& source_;
  std::string_view record_name_;
  size_t field_count_;
};

// The text of a JSON reader's error without the library's "[json.exception...] " tag.
std::string reader_error_text(const Json::exception& error) {
  std::string_view text = error.what();
  if (!text.empty() && text.front() == '[') {
    if (size_t end = text.find("] "); end != std::string_view::npos) text.remove_prefix(end + 2);
  }
  return std::string(text);
}

std::optional<Json> id_of(const Json& value) {
  if (value.is_object()) {
    if (auto found = value.find("id"); found != value.end()) return *found;
  } else if (value.is_array() && value.size() >= 4) {
    return value[3];
  }
  return std::nullopt;
}

// Whether arrays and objects in `text` nest deeper than `limit`, found in one pass over the bytes
// without parsing (brackets inside strings do not count). Text that is not JSON may be counted
// wrongly; the parser refuses it anyway.
bool nests_deeper_than(std::string_view text, size_t limit) {
  size_t depth = 0;
  bool in_string = false;
  bool escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

// Watches the parse for keys given twice, which the parsed objects no longer show (they keep the
// last value): the keys of the request itself (depth 1) and those of its params object (depth 2,
// under the key "params" or the third element of the array form).
class RepeatedKeyWatch {
 public:
  std::optional<std::string> request_key;
  std::optional<std::string> params_key;

  bool operator()(int depth, Json::parse_event_t event, Json& parsed) {
    using Event = Json::parse_event_t;
    switch (event) {
      case Event::object_start:
      case Event::array_start:
        if (depth == 0) {
          top_is_array_ = event == Event::array_start;
        } else if (depth == 1) {
          in_params_ = event == Event::object_start && (top_is_array_ ? elements_ == 2 : last_key_ == "params");
          params_keys_.clear();
          ++elements_;
        }
        break;
      case Event::object_end:
        if (depth == 1) in_params_ = false;
        break;
      case Event::value:
        if (depth == 1) ++elements_;
        break;
      case Event::key:
        if (depth == 1) {
          last_key_ = parsed.get_ref<const std::string&>();
          note(request_keys_, last_key_, request_key);
        } else if (depth == 2 && in_params_) {
          note(params_keys_, parsed.get_ref<const std::string&>(), params_key);
        }
        break;
      case Event::array_end:
        break;
    }
    return true;
  }

 private:
  static void note(std::set<std::string, std::less<>>& seen, const std::string& key, std::optional<std::string>& repeated) {
    if (!seen.insert(key).second && !repeated) repeated = key;
  }

  bool top_is_array_ = false;
  size_t elements_ = 0;  // elements of the array form begun so far
  std::string last_key_;
  bool in_params_ = false;
  std::set<std::string, std::less<>> request_keys_;
  std::set<std::string, std::less<>> params_keys_;
};

}  // namespace

void Request::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "Request")
      .field("jsonrpc", jsonrpc)
      .field("method", method)
      .field("params", json_debug(params))
      .field("id", JsonDebug{&id})
      .finish();
}

void Error::fmt(platform::DebugFormatter& f) const {
  platform::DebugStruct(f, "Error").field("code", code).field("message", message).field("data", json_debug(data)).finish();
}

std::string compact_json(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string write_notification(const Notification& message) {
  std::string out = R"({"jsonrpc":)";
  out += compact_json(message.jsonrpc);
  out += R"(,"method":)";
  out += compact_json(message.method);
  out += R"(,"params":)";
  out += message.params ? compact_json(*message.params) : "null";
  out += '}';
  return out;
}

std::string write_response(const Response& response) {
  std::string out = R"({"jsonrpc":)";
  out += compact_json(response.jsonrpc);
  if (response.result) {
    out += R"(,"result":)";
    out += compact_json(*response.result);
  }
  if (response.error) {
    out += R"(,"error":{"code":)";
    out += std::to_string(response.error->code);
    out += R"(,"message":)";
    out += compact_json(response.error->message);
    out += R"(,"data":)";
    out += response.error->data ? compact_json(*response.error->data) : "null";
    out += '}';
  }
  out += R"(,"id":)";
  out += compact_json(response.id);
  out += '}';
  return out;
}

platform::Result<Request, RequestReadError> read_request(std::string_view payload) {
  auto not_json = [](std::string message) {
    return platform::Err{RequestReadError{RequestReadError::Kind::NotJson, std::move(message), std::nullopt}};
  };
  if (nests_deeper_than(payload, kMaxJsonNesting)) {
    return not_json("arrays and objects nested deeper than " + std::to_string(kMaxJsonNesting) + " levels");
  }
  RepeatedKeyWatch repeated;
  Json value;
  try {
    // The watch is passed by reference: the parser would otherwise work on a copy of it.
    value = Json::parse(payload.begin(), payload.end(), std::ref(repeated));
  } catch (const Json::exception& error) {
    // Not only syntax errors: a number beyond the range of a double is an out-of-range error.
    return not_json(reader_error_text(error));
  }
  auto not_request = [&](std::string message) {
    return platform::Err{RequestReadError{RequestReadError::Kind::NotRequest, std::move(message), id_of(value)}};
  };
  if (repeated.request_key) return not_request(duplicate_field(*repeated.request_key));
  if (!value.is_object() && !value.is_array()) return not_request(invalid_type(value, "struct Request"));

  Request request;
  RecordReader reader(value, "Request", 4);
  reader.require_string(0, "jsonrpc", request.jsonrpc);
  reader.require_string(1, "method", request.method);
  if (!reader.error) {
    const Json* params = reader.field(2, "params");
    if (params && !params->is_null()) request.params = *params;
    if (value.is_array() && !params) reader.fail_missing("params");
  }
  if (!reader.error) {
    if (const Json* id = reader.field(3, "id")) request.id = *id;
    else reader.fail_missing("id");
  }
  reader.check_no_extra_elements();
  if (reader.error) return not_request(std::move(*reader.error));
  if (request.params) request.repeated_params_key = std::move(repeated.params_key);
  return request;
}

platform::Result<ToolCallParams, std::string> read_tool_call_params(const Json& params,
                                                                    const std::optional<std::string>& repeated_key) {
  if (!params.is_object() && !params.is_array()) return platform::Err{invalid_type(params, "struct ToolCallParams")};
  if (repeated_key) return platform::Err{duplicate_field(*repeated_key)};
  ToolCallParams call;
  RecordReader reader(params, "ToolCallParams", 2);
  reader.require_string(0, "name", call.name);
  if (!reader.error) {
    const Json* arguments = reader.field(1, "arguments");
    if (!arguments) reader.fail_missing("arguments");
    else if (!arguments->is_object()) reader.error = invalid_type(*arguments, "a map");
    else call.arguments = arguments->get<JsonMap>();
  }
  reader.check_no_extra_elements();
  if (reader.error) return platform::Err{std::move(*reader.error)};
  return call;
}

}  // namespace burrowcast
