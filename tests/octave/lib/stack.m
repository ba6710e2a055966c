function s = stack()
  % The error stack of the last call, as tag 1 gives it.
  s = velmora(int16(1));
end
