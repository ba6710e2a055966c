function x = plain(x)
  % X with its MATLAB strings as the engine takes texts: a string scalar becomes a char row, a string
  % array a cell of char rows of its shape, and so do the strings in a cell or in the fields of a
  % struct (the svalue of a DevVarLongStringArray, the texts of a configuration), at any depth.
  % Anything else is left as it is for the engine to judge. A string is what isa calls one
  % (MATLAB's isstring is that test), so that in a host without strings (Octave) a class of that
  % name runs the same conversion.
  if isa(x, 'string')
    if isscalar(x)
      x = char(x);
    else
      x = cellstr(x);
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
