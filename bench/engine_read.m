## The floor of a named function: an M-function that makes only the engine's read call (tag 200),
## which it reaches because the benchmark puts the engine's private folder on the path.
function v = engine_read (device, attribute)
  v = velmora_engine (int16 (200), device, attribute);
endfunction
