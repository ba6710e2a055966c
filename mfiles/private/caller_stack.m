function stack = caller_stack()
  % The call stack from the velmora_ function the user called (the innermost frame in the folder of
  % the functions, not this private one) outward, as dbstack gives it in this host: the stack an
  % error of that function carries, so that MATLAB's "Error using" line and Octave's "called from"
  % lines name it rather than the engine or a private helper. Asked only when a call fails.
  persistent functions
  if isempty(functions), functions = fileparts(fileparts(mfilename('fullpath'))); end
  stack = dbstack(1, '-completenames');
  for k = 1:numel(stack)
    if strcmp(fileparts(stack(k).file), functions)
      stack = stack(k:end);
      return;
    end
  end
end
