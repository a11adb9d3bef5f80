// A library named as SDL2 that has none of its functions: what an old or broken copy of SDL2 looks
// like to the window, which must then say so and end.
extern "C" int kaldo_fake_sdl2() { return 0; }
