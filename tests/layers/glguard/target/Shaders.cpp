// GLSL's own macro, inside shader text.
const char* const fragment = R"(
#ifdef GL_ES
precision lowp float;
#endif
)";
const char* const vertex = R"glsl(
#if defined(GL_FRAGMENT_PRECISION_HIGH)
#endif
)glsl";
#ifdef KITE_GL_TRACE
int traced = 1;
#endif
