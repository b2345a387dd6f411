/*
 * Carries out one command of the console program on each object given. wmain prepares the output
 * and drops the program's name, Main looks the command up in the table, and Run calls it object by
 * object. The exit code is 0 for success, 1 when an object failed, and 2 for an unknown command or
 * one without objects.
 */
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <initializer_list>
#include <span>

#include "List.h"
#include "Meta.h"
#include "Output.h"
#include "Scan.h"
#include "foundation/com/Com.h"
#include "foundation/com/Thread.h"
#include "foundation/text/Text.h"

namespace kvds::console {
namespace {

enum ExitCode { Success = 0, Failure = 1, Misuse = 2 };

struct Command {
    const wchar_t* name;
    const wchar_t* purpose;
    /// Works on one object and reports its own failures. False when there was one.
    bool (*run)(const wchar_t* object);
};

const std::initializer_list<Command> Commands = {
    {L"list", L"prints a directory's children with kind and size", List},
    {L"meta", L"prints an object's metadata; for a folder, that of its files too", Meta},
    {L"scan", L"stores the metadata of a directory and all below it in the index", Scan},
};

void PrintHelp() {
    PrintLine(L"Usage: kvds COMMAND URI...");
    PrintLine();
    for (const Command& command : Commands) PrintLine(Format(L"  %-6s %s", command.name, command.purpose));
    PrintLine();
    PrintLine(L"A path serves as a URI too.");
}

ExitCode Run(const Command& command, std::span<wchar_t*> objects) {
    if (objects.empty()) {
        ReportFailure(command.name, L"needs a URI or a path; see kvds --help");
        return Misuse;
    }
    const ApartmentScope apartment(COINIT_MULTITHREADED);
    // Held throughout, so that the providers are loaded once and not for each object.
    ComPtr<IUnknown> factory;
    // A failure here does not end the run: the objects are tried all the same.
    CreateInstance(CLSID_KVDSUriAccessFactory, IID_PPV_ARGS(&factory));

    ExitCode code = Success;
    for (const wchar_t* object : objects) {
        // One failure settles the exit code, but the remaining objects are still worked on.
        if (!command.run(object)) code = Failure;
    }
    return code;
}

ExitCode Main(std::span<wchar_t*> arguments) {
    // No arguments at all count as asking for help.
    const std::wstring_view name = arguments.empty() ? L"--help" : arguments.front();
    if (name == L"--help" || name == L"-h") {
        PrintHelp();
        return Success;
    }
    for (const Command& command : Commands) {
        if (name == command.name) return Run(command, arguments.subspan(1));
    }
    ReportFailure(name, L"no such command; see kvds --help");
    return Misuse;
}

}  // namespace
}  // namespace kvds::console

int wmain(int count, wchar_t** arguments) {
    // Binary mode keeps the runtime from turning each \n into \r\n.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    const UINT codePage = GetConsoleOutputCP();
    SetConsoleOutputCP(CP_UTF8);
    const int code = kvds::console::Main(std::span(arguments, count).subspan(1));
    // Must come before the old code page returns, or text still in the buffer would be shown in
    // that one.
    std::fflush(stdout);
    SetConsoleOutputCP(codePage);
    return code;
}
