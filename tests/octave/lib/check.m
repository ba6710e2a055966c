function ok = check(name, ok)
  % Records one assertion of the suite.
  global VT
  if ~islogical(ok) && ~isnumeric(ok), ok = false; end
  ok = all(logical(ok(:))) && ~isempty(ok);
  if ok
    VT.passed = VT.passed + 1;
  else
    VT.failed = VT.failed + 1;
    fprintf('FAIL: %s [%s]\n', name, VT.current);
  end
end
