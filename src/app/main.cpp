// kolvar [--headless] [--data-dir DIR] [--config-url URL] [--screenshots DIR] [--resources DIR]
//        [--exit-after-home]

#include <cstdio>
#include <string>
#include <vector>

#include "app/ClientApp.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto line = kolvar::app::ParseCommandLine(args, error);
    if (!line) {
        std::fprintf(stderr,
                     "kolvar: %s\nusage: kolvar [--headless] [--data-dir DIR] [--config-url URL] "
                     "[--screenshots DIR] [--resources DIR] [--exit-after-home]\n",
                     error.c_str());
        return 2;
    }
    return kolvar::app::RunClient(*line, argv, argc);
}
