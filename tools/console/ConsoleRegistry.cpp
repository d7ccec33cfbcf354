/*
 * Keeps a table of named console commands and runs typed lines against it. A line is split into
 * words, the first word picks the command, and the rest are checked and converted against its
 * declared parameters before the handler is called. The Add helpers wrap plain functions into such
 * handlers and can rely on those checks. Results and errors go to a bounded list of output lines.
 * One shared instance serves the process; it is made on first use and dropped by the process
 * reset, after which commands must be registered again.
 */
#include "tools/console/ConsoleRegistry.h"

#include <cctype>
#include <charconv>
#include <memory>

#include "platform/reset/ProcessReset.h"

namespace {
// A local static is built on the first call, so the slot is ready even when another file's static
// initialisation asks for it first.
std::unique_ptr<ConsoleRegistry>& Slot() {
    static std::unique_ptr<ConsoleRegistry> slot;
    return slot;
}
// Initialising this constant enters ResetStatics in the process reset. The value itself has no use
// beyond that.
[[maybe_unused]] const bool kReset = drift::ProcessReset::Add(drift::ResetOrder::Services, &ConsoleRegistry::ResetStatics);
} // namespace

ConsoleRegistry& ConsoleRegistry::Instance() {
    (void)kReset;
    // A reference taken before a reset is dead afterwards, so callers should ask for the instance
    // each time and not store it.
    if (!Slot()) Slot() = std::make_unique<ConsoleRegistry>();
    return *Slot();
}

void ConsoleRegistry::ResetStatics() { Slot().reset(); }

// Returns false and changes nothing for an empty name, a missing handler, or a name that is taken;
// the first registration stays. Spaces and quotes are refused because Parse gives them a meaning
// of their own, so such a name could not be typed as a plain word.
bool ConsoleRegistry::Register(Command command) {
    if (command.name.empty() || !command.handler) return false;
    // Read as unsigned char because std::isspace is undefined for negative values, which a plain
    // char can hold.
    for (unsigned char c : command.name)
        if (std::isspace(c) || c == '"') return false;
    if (commands.contains(command.name)) return false;
    // The key is copied out first, since the command that holds the name is moved in the same
    // call.
    std::string name = command.name;
    commands.emplace(std::move(name), std::move(command));
    return true;
}

bool ConsoleRegistry::Add(const std::string& name, const std::string& description, std::function<void()> run) {
    return Register({name, description, {}, [run = std::move(run)](const std::vector<Value>&) { run(); }});
}

bool ConsoleRegistry::AddInt(const std::string& name, const std::string& description, const std::string& parameter,
                             std::function<void(int)> run) {
    // v[0] and its type are certain here because Execute calls a handler only after the count and
    // the types match the declared parameters. A direct call to the handler would have to keep to
    // that too.
    return Register({name, description, {{parameter, ArgType::Int}},
                     [run = std::move(run)](const std::vector<Value>& v) { run(std::get<std::int32_t>(v[0])); }});
}

bool ConsoleRegistry::AddInts(const std::string& name, const std::string& description,
                              std::vector<std::string> parameters, std::function<void(const std::vector<int>&)> run) {
    std::vector<Parameter> list;
    for (auto& p : parameters) list.push_back({std::move(p), ArgType::Int});
    return Register({name, description, std::move(list), [run = std::move(run)](const std::vector<Value>& v) {
                         std::vector<int> ints;
                         for (const auto& value : v) ints.push_back(std::get<std::int32_t>(value));
                         run(ints);
                     }});
}

bool ConsoleRegistry::AddText(const std::string& name, const std::string& description, const std::string& parameter,
                              std::function<void(const std::string&)> run) {
    return Register({name, description, {{parameter, ArgType::Text}},
                     [run = std::move(run)](const std::vector<Value>& v) { run(std::get<std::string>(v[0])); }});
}

// The pointer leads into the table and is null for an unknown name. It must not be kept beyond a
// Clear or a reset.
const ConsoleRegistry::Command* ConsoleRegistry::Find(const std::string& name) const {
    auto it = commands.find(name);
    return it == commands.end() ? nullptr : &it->second;
}

std::vector<std::string> ConsoleRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, command] : commands) names.push_back(name);
    return names;
}

void ConsoleRegistry::Clear() { commands.clear(); }

// Splits at white space, with double quotes holding a word together: give "a b" 3 has the name
// give and the arguments a b and 3. A quote counts only at the start of a word, and a closing one
// ends the word even without a space after it. A blank line leaves both name and error empty.
ConsoleRegistry::ParsedLine ConsoleRegistry::Parse(const std::string& line) {
    ParsedLine parsed;
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                // Inside quotes a backslash escapes only a quote or another backslash. Before any
                // other character it is kept, so "a\b" stays as typed.
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    word += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            // Returns before a name is set, so the caller must look at the error before it takes
            // an empty name for a blank line.
            if (!closed) {
                parsed.error = "unterminated quote";
                return parsed;
            }
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
        }
        // Reached for "" as well, which makes an empty word and so allows an empty text argument.
        words.push_back(std::move(word));
    }
    if (words.empty()) return parsed;
    parsed.name = words.front();
    parsed.arguments.assign(words.begin() + 1, words.end());
    return parsed;
}

// The whole text must be one number in the 32-bit range; out is written only on success.
bool ConsoleRegistry::ParseInt(const std::string& text, std::int32_t& out) {
    if (text.empty()) return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars accepts a minus but no plus, so the plus is skipped here: +5 gives 5. A plus
    // alone leaves nothing to read and is refused next.
    if (*begin == '+') ++begin;
    if (begin == end) return false;
    std::int32_t value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // The error code catches 2147483648, which is one too large, and the pointer check catches
    // 12x, where reading stops early.
    if (ec != std::errc() || ptr != end) return false;
    out = value;
    return true;
}

// Gives a line such as "name <count> <title: text> - description". Only text parameters show their
// type.
std::string ConsoleRegistry::Usage(const Command& command) {
    std::string text = command.name;
    for (const auto& p : command.parameters)
        text += " <" + p.name + (p.type == ArgType::Text ? ": text>" : ">");
    if (!command.description.empty()) text += " - " + command.description;
    return text;
}

std::vector<std::string> ConsoleRegistry::HelpLines() const {
    std::vector<std::string> lines;
    for (const auto& [name, command] : commands) lines.push_back(Usage(command));
    return lines;
}

// True means that a registered handler ran. Blank lines, errors and the built-in help and clear
// all return false, even when they did their work.
bool ConsoleRegistry::Execute(const std::string& line) {
    ParsedLine parsed = Parse(line);
    if (parsed.name.empty() && parsed.error.empty()) return false;
    Print("> " + line);
    if (!parsed.error.empty()) {
        Print("Cannot read the line: " + parsed.error);
        return false;
    }
    // The built-in help and clear step aside for a registered command of the same name. With a
    // word after it, help explains that one command, and further words are ignored.
    if (parsed.name == "help" && !commands.contains("help")) {
        if (parsed.arguments.empty()) {
            for (const auto& text : HelpLines()) Print(text);
        } else if (const Command* command = Find(parsed.arguments[0])) {
            Print(Usage(*command));
        } else {
            Print("Unknown command: " + parsed.arguments[0]);
        }
        return false;
    }
    if (parsed.name == "clear" && !commands.contains("clear")) {
        ClearOutput();
        return false;
    }
    const Command* command = Find(parsed.name);
    if (!command) {
        Print("Unknown command: " + parsed.name + " (help lists the commands)");
        return false;
    }
    const auto& parameters = command->parameters;
    // The count must match exactly, since the loop below reads one argument for each parameter
    // without checking again.
    if (parsed.arguments.size() != parameters.size()) {
        Print(std::string(parsed.arguments.size() < parameters.size() ? "Missing argument" : "Too many arguments") +
              ". Usage: " + Usage(*command));
        return false;
    }
    // All arguments are converted before the handler is called, so a bad last one stops the
    // command before it has done anything.
    std::vector<Value> values;
    for (size_t i = 0; i < parameters.size(); ++i) {
        if (parameters[i].type == ArgType::Text) {
            values.emplace_back(parsed.arguments[i]);
            continue;
        }
        std::int32_t number = 0;
        if (!ParseInt(parsed.arguments[i], number)) {
            Print(parameters[i].name + " must be a whole number, not \"" + parsed.arguments[i] +
                  "\". Usage: " + Usage(*command));
            return false;
        }
        values.emplace_back(number);
    }
    // Copied: a command may change the table.
    Handler handler = command->handler;
    // From here on command and parameters may point to something that is gone, so nothing below
    // may use them.
    handler(values);
    return true;
}

// The newest line goes in at the back and the oldest leave from the front, so the output never
// holds more than kMaxOutput lines after a call.
void ConsoleRegistry::Print(const std::string& text) {
    output.push_back(text);
    while (output.size() > kMaxOutput) output.pop_front();
}
