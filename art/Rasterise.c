/* Build tool: rasterises one SVG file into a PNG file.
 * Usage: kolvar_rasterise <in.svg> <out.png> [scale]
 * Only the image library's SVG reader and PNG writer are used, so no video subsystem starts. */
#include <SDL.h>
#include <SDL_image.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        fprintf(stderr, "usage: %s <in.svg> <out.png> [scale]\n", argv[0]);
        return 2;
    }
    double scale = argc == 4 ? atof(argv[3]) : 1.0;
    if (!(scale > 0.0 && scale <= 8.0)) {
        fprintf(stderr, "%s: scale must be in (0, 8]\n", argv[0]);
        return 2;
    }
    SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
    if (!in) {
        fprintf(stderr, "%s: cannot open %s: %s\n", argv[0], argv[1], SDL_GetError());
        return 1;
    }
    /* A first pass at the natural size tells the size to ask for at the chosen scale. */
    SDL_Surface* natural = IMG_LoadSizedSVG_RW(in, 0, 0);
    if (!natural) {
        fprintf(stderr, "%s: cannot read %s: %s\n", argv[0], argv[1], IMG_GetError());
        SDL_RWclose(in);
        return 1;
    }
    SDL_Surface* surface = natural;
    if (scale != 1.0) {
        int w = (int)(natural->w * scale + 0.5);
        int h = (int)(natural->h * scale + 0.5);
        SDL_RWseek(in, 0, RW_SEEK_SET);
        surface = IMG_LoadSizedSVG_RW(in, w, h);
        SDL_FreeSurface(natural);
        if (!surface) {
            fprintf(stderr, "%s: cannot scale %s: %s\n", argv[0], argv[1], IMG_GetError());
            SDL_RWclose(in);
            return 1;
        }
    }
    SDL_RWclose(in);
    int rc = IMG_SavePNG(surface, argv[2]);
    SDL_FreeSurface(surface);
    if (rc != 0) {
        fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], argv[2], IMG_GetError());
        remove(argv[2]);
        return 1;
    }
    IMG_Quit();
    SDL_Quit();
    return 0;
}
