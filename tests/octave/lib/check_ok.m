function ok = check_ok(name)
  % The last call succeeded: code 0 and an empty stack.
  s = velmora(int16(1));
  ok = isequal(velmora(int16(0)), 0) && isempty(s);
  if ~ok
    for k = 1:numel(s), fprintf('    %s | %s | %s\n', s(k).reason, s(k).desc, s(k).origin); end
  end
  check(name, ok);
end
