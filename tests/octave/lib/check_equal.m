function ok = check_equal(name, got, want)
  % Same class, same size, same content.
  ok = strcmp(class(got), class(want)) && isequal(size(got), size(want)) && isequal(got, want);
  if ~ok
    fprintf('  got  (%s %s): %s\n', class(got), mat2str(size(got)), disp_value(got));
    fprintf('  want (%s %s): %s\n', class(want), mat2str(size(want)), disp_value(want));
  end
  check(name, ok);
end

function s = disp_value(v)
  try
    if ischar(v), s = ['''' v ''''];
    elseif isnumeric(v) || islogical(v), s = mat2str(v);
    else, s = strtrim(evalc('disp(v)'));
    end
  catch
    s = '?';
  end
  if numel(s) > 300, s = [s(1:300) '...']; end
end
