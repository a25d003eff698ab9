/* The reference for the game's idle cost: an SDL window with an OpenGL context that only clears and
   presents, at most 60 frames a second, at the size it is given. */
#include <SDL.h>
#include <SDL_opengl.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    int width = argc > 2 ? atoi(argv[1]) : 1366;
    int height = argc > 2 ? atoi(argv[2]) : 768;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_OPENGL);
    if (window == NULL || SDL_GL_CreateContext(window) == NULL)
        return 1;
    SDL_GL_SetSwapInterval(0);
    Uint64 start = SDL_GetTicks64();
    for (Uint64 frame = 1;; ++frame)
    {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT)
                return 0;
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        SDL_GL_SwapWindow(window);
        Uint64 next = start + frame * 1000 / 60;
        Uint64 now = SDL_GetTicks64();
        if (next > now)
            SDL_Delay((Uint32)(next - now));
    }
}
