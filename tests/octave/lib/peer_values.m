function v = peer_values(device, lines)
  % Runs PyTango lines against `device` (`d` is its DeviceProxy) and returns, as the fields of v,
  % every out(name, value) they made: texts as char rows (line feeds and tabs kept), numbers as doubles (rows, or matrices
  % for 2-D arrays), sequences of texts as cell rows, None as [].
  if iscell(lines), lines = strjoin(lines, "\n"); end
  pre = {
    'import numpy'
    'd = tango.DeviceProxy(DEV)'
    'def _lit(x):'
    '    if x is None: return "[]"'
    '    if isinstance(x, (bool, numpy.bool_)): return "true" if x else "false"'
    '    if isinstance(x, str):'
    '        t = x.replace("''", "''''").replace(chr(10), "'' char(10) ''").replace(chr(9), "'' char(9) ''")'
    '        return "[''" + t + "'']"'
    '    if isinstance(x, (int, numpy.integer)): return str(int(x))'
    '    if isinstance(x, (float, numpy.floating)):'
    '        return repr(float(x)).replace("inf", "Inf").replace("nan", "NaN")'
    '    if isinstance(x, numpy.ndarray) and x.ndim == 2:'
    '        return "[" + ";".join(" ".join(_lit(e) for e in r) for r in x) + "]"'
    '    x = list(x)'
    '    if not x: return "zeros(1, 0)"'
    '    if any(isinstance(e, (str, list, tuple)) for e in x):'
    '        return "{" + ", ".join(_lit(e) for e in x) + "}"'
    '    return "[" + " ".join(_lit(e) for e in x) + "]"'
    'def out(name, x):'
    '    print("@@ %s %s" % (name, _lit(x)))'
  };
  setenv('VELMORA_PEER_DEVICE', device);
  text = peer([strjoin(pre', "\n") "\n" lines]);
  v = struct();
  for line = strsplit(text, "\n")
    l = line{1};
    if strncmp(l, '@@ ', 3)
      [name, rest] = strtok(l(4:end));
      v.(name) = eval(strtrim(rest));
    end
  end
end
