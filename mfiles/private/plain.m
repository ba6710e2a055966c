function x = plain(x)
  % X with its MATLAB strings as the engine takes texts: a string scalar becomes a char row ("" a
  % 1-by-0 one), a string array a cell of char rows of its shape, and so do the strings in a cell or in the fields of a
  % struct (the svalue of a DevVarLongStringArray, the texts of a configuration), at any depth.
  % Anything else is left as it is for the engine to judge. A string is what isa calls one
  % (MATLAB's isstring is that test), so that in a host without strings (Octave) a class of that
  % name runs the same conversion.
  if isa(x, 'string')
    % A text is a char row: MATLAB's char("") and cellstr("") are 0-by-0, which the engine refuses
    % where a text goes (a configuration's empty unit...).
    if isscalar(x)
      x = reshape(char(x), 1, []);
    else
      x = cellfun(@(t) reshape(t, 1, []), cellstr(x), 'UniformOutput', false);
    end
  elseif iscell(x)
    if iscellstr(x), return; end
    for k = 1:numel(x)
      x{k} = plain(x{k});
    end
  elseif isstruct(x)
    names = fieldnames(x);
    for k = 1:numel(x)
      for f = 1:numel(names)
        x(k).(names{f}) = plain(x(k).(names{f}));
      end
    end
  end
end
