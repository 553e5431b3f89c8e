// kolvar [--headless] [--data-dir DIR] [--config-url URL] [--screenshots DIR] [--resources DIR]
//        [--exit-after-home] [--all-screenshots] [--help]

#include <cstdio>
#include <string>
#include <vector>

#include "app/ClientApp.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto line = kolvar::app::ParseCommandLine(args, error);
    if (!line) {
        std::fprintf(stderr, "kolvar: %s\n%s", error.c_str(), kolvar::app::Usage().c_str());
        return 2;
    }
    if (line->help) {
        std::fputs(kolvar::app::Usage().c_str(), stdout);
        return 0;
    }
    return kolvar::app::RunClient(*line, argv, argc);
}
