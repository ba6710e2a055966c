function what = describe(device, kind, name)
  % How an error message names what failed: the device, and the attribute or command (KIND) NAME.
  if ischar(device) && size(device, 1) <= 1
    what = device;
  else
    what = sprintf('(a %s as device name)', class(device));
  end
  if nargin > 2
    if ischar(name) && size(name, 1) <= 1
      what = sprintf('%s, %s %s', what, kind, name);
    else
      what = sprintf('%s, %s (a %s)', what, kind, class(name));
    end
  end
end
