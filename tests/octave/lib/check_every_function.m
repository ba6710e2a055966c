function check_every_function(mdir, names)
  % A table over the public functions covers them: every velmora_*.m in MDIR is among NAMES (the
  % table's rows, a function once per form), and every name is one of them.
  files = dir(fullfile(mdir, 'velmora_*.m'));
  functions = sort(arrayfun(@(f) f.name(1:end - 2), files, 'UniformOutput', false));
  missing = setdiff(functions, names);
  check(sprintf('every function has a row (missing: %s)', strjoin(missing', ', ')), isempty(missing));
  check_equal('and every row a function', setdiff(names, functions), cell(0, 1));
end
