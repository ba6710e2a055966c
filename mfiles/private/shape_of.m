function [shape, result] = shape_of(device, kind, name)
  % The shape texts the gateway reports for command NAME of DEVICE (KIND 'command', tag 19: SHAPE for
  % its argument, RESULT for its result) or for the value of attribute NAME (KIND 'attribute', tag 15),
  % asked once per device and name and kept. '' when the gateway cannot say: the call that follows
  % will tell why.
  persistent known
  if isempty(known), known = containers.Map(); end
  shape = '';
  result = '';
  if ~ischar(device) || ~ischar(name), return; end
  key = sprintf('%s\n%s\n%s', kind, device, name);
  if isKey(known, key)
    kept = known(key);
    shape = kept{1};
    result = kept{2};
    return;
  end
  if strcmp(kind, 'command')
    d = velmora(int16(19), device, name);
    if velmora(int16(0)) ~= 0, return; end
    shape = d.in_type;
    result = d.out_type;
  else
    c = velmora(int16(15), device, {name});
    if velmora(int16(0)) ~= 0 || numel(c) ~= 1, return; end
    shape = c.data_type_str;
  end
  known(key) = {shape, result};
end
