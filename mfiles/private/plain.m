function x = plain(x, is_string)
  % X with its MATLAB strings as the engine takes texts: a string scalar becomes a char row, a string
  % array a cell of char rows of its shape, and so do the strings in a cell or in the fields of a
  % struct (the svalue of a DevVarLongStringArray, the texts of a configuration), at any depth.
  % Anything else is left as it is for the engine to judge. IS_STRING, when given, stands for
  % MATLAB's isstring: a host without strings can test the conversion with a class of its own.
  persistent strings
  if nargin < 2
    % A host without a string class (Octave: its isstring is an M-file that answers false) has
    % nothing to convert; asked once.
    if isempty(strings), strings = exist('isstring', 'builtin') == 5; end
    if ~strings, return; end
    is_string = @isstring;
  end
  if is_string(x)
    if isscalar(x)
      x = char(x);
    else
      x = cellstr(x);
    end
  elseif iscell(x)
    if iscellstr(x), return; end
    for k = 1:numel(x)
      x{k} = plain(x{k}, is_string);
    end
  elseif isstruct(x)
    names = fieldnames(x);
    for k = 1:numel(x)
      for f = 1:numel(names)
        x(k).(names{f}) = plain(x(k).(names{f}), is_string);
      end
    end
  end
end
