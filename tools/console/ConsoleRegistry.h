#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

// The developer console's command table: each command has a name (matched exactly), an optional
// short description (shown by help) and typed parameters (32-bit integers or texts). A line is
// parsed into the name and its arguments; a line that names no command, lacks an argument, has
// one too many or one of the wrong type prints a message and runs nothing. Everything a command
// or the console says goes to the output list (the newest kMaxOutput lines).
class ConsoleRegistry {
public:
    enum class ArgType { Int, Text };
    struct Parameter {
        std::string name;
        ArgType type = ArgType::Int;
    };
    using Value = std::variant<std::int32_t, std::string>;
    using Handler = std::function<void(const std::vector<Value>&)>;
    struct Command {
        std::string name;
        std::string description;
        std::vector<Parameter> parameters;
        Handler handler;
    };
    // A parsed line: the first word, then the arguments (words, or double-quoted texts that may
    // hold blanks and \" or \\). `error` is set for an unterminated quote.
    struct ParsedLine {
        std::string name;
        std::vector<std::string> arguments;
        std::string error;
    };
    static constexpr std::size_t kMaxOutput = 200;

    static ConsoleRegistry& Instance();

    // False (and nothing changes) when the name is empty, has blanks or is taken.
    bool Register(Command command);
    bool Add(const std::string& name, const std::string& description, std::function<void()> run);
    bool AddInt(const std::string& name, const std::string& description, const std::string& parameter,
                std::function<void(int)> run);
    bool AddInts(const std::string& name, const std::string& description, std::vector<std::string> parameters,
                 std::function<void(const std::vector<int>&)> run);
    bool AddText(const std::string& name, const std::string& description, const std::string& parameter,
                 std::function<void(const std::string&)> run);
    const Command* Find(const std::string& name) const;
    std::vector<std::string> Names() const;
    std::size_t Count() const { return commands.size(); }
    void Clear();

    static ParsedLine Parse(const std::string& line);
    // A whole 32-bit integer in decimal with an optional sign, or nothing.
    static bool ParseInt(const std::string& text, std::int32_t& out);

    // Echoes the line, then runs it: "help" (every command), "help <name>", "clear" (the output),
    // or a registered command. True when a command ran.
    bool Execute(const std::string& line);
    // "AddMin <min> - min": the usage line of a command.
    static std::string Usage(const Command& command);
    std::vector<std::string> HelpLines() const;

    void Print(const std::string& text);
    const std::deque<std::string>& Output() const { return output; }
    void ClearOutput() { output.clear(); }

    static void ResetStatics();

private:
    std::map<std::string, Command> commands;
    std::deque<std::string> output;
};
