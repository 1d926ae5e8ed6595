# The engine's layer graph: KITE_LAYER_EDGES_<folder> holds the folders a folder's library links.
# Used by the build (kite_add_library fills it) and by the layers check (which reads it back).
include_guard(GLOBAL)

# kite_layers_below(<folder> <out>): every engine folder the folder's library links, directly or
# through others.
function(kite_layers_below folder out)
  get_property(queue GLOBAL PROPERTY KITE_LAYER_EDGES_${folder})
  set(seen "")
  while(queue)
    list(POP_FRONT queue next)
    if(NOT next IN_LIST seen)
      list(APPEND seen ${next})
      get_property(edges GLOBAL PROPERTY KITE_LAYER_EDGES_${next})
      list(APPEND queue ${edges})
    endif()
  endwhile()
  set(${out} "${seen}" PARENT_SCOPE)
endfunction()
